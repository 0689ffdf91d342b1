// What a measured spectrum or run holds: its intensities fitted, by
// non-negative least squares, with the natural isotope patterns of
// candidate elements and the ions that form from them and from the plasma
// (ion_columns.hpp), each row weighed by its counting error; then each
// element's amount, semi-quantitative from the model's sensitivity, or
// calibrated through a measured standard of known composition, or by the
// elements file's relative sensitivity factors against an element of known
// content.
//
// With a standard and an internal standard (the sample's known content of
// one element), each element's content follows the reduction of Longerich,
// Jackson and Guenther (J. Anal. At. Spectrom. 11 (1996) 899), with the
// fitted amounts in place of the raw intensities, so that what the fit
// took off (40Ca16O1H on 57Fe) leaves the figure:
//   C(x, unk) = C(x, std) [A(x, unk) / A(x, std)] [C(IS, unk) / C(IS, std)]
//               [A(IS, std) / A(IS, unk)].
// Without a standard but with an internal standard, the ion beam ratio to
// it times the relative sensitivity factors (the 4th field of an elements
// record), as glow-discharge analyses quantify:
//   C(x) = C(IS) [B(x) / B(IS)] [RSF(x) / RSF(IS)],
// B an element's beam over all its isotopes.  Without either, the amounts
// are ug/L by the model's sensitivity: estimates within a factor of a few.
//
// The uncertainty (low, high: the value less and plus twice its standard
// uncertainty) comes from the counting errors through the fit's covariance,
// widened by the fit's own scatter where it exceeds them, and, calibrated,
// from the standard's and the internal standard's fitted amounts too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/explaining/ion_columns.hpp"
#include "analysis/explaining/measured_intensities.hpp"
#include "analysis/measured/measurement.hpp"

namespace kalvo::analysis {

// The share of a mass's explained signal an element's own isotope must
// hold for the mass to quantify the element.
inline constexpr double kFreeShare = 0.5;
// The share of a quantifying mass's signal another contributor must hold
// for the reading to count as corrected.
inline constexpr double kCorrectedShare = 1e-4;
// A residual beyond this many standard uncertainties, and beyond
// kResidualShare of the measured signal, is one the fit cannot explain.
inline constexpr double kResidualSigmas = 3.0;
inline constexpr double kResidualShare = 0.05;

struct ExplainQuestion {
  const Measurement* Sample = nullptr;
  const Measurement* Blank = nullptr;
  const Measurement* Standard = nullptr;
  std::string Candidates;        // "Li,Mg"; "": every element the data speak for
  std::string BlankTime;         // "0:15,130:160"; "": found (or the blank measurement)
  std::string SignalTime;        // "20:120"; "": found
  std::string StandardMaterial;  // "": no calibration
  const std::vector<ReferenceValue>* References = nullptr;
  std::string InternalStandard;  // "29Si=230460ug/g"; "": none
};

struct ElementAmount {
  std::string Symbol;
  double Value = 0.0;
  double Low = 0.0;
  double High = 0.0;
  std::string Unit;
  std::vector<std::string> Isotopes;  // the masses it rests on: "57Fe"
  std::vector<std::string> Flags;
  double Fitted = 0.0;  // ug/L by the model's sensitivity
  double FittedSigma = 0.0;
  std::string Basis;  // how the value was reached
};

struct MassContributor {
  std::string Ion;
  std::string Class;
  std::string Source;  // the element or plasma species it rides on
  double Cps = 0.0;
  double Share = 0.0;  // of the explained signal
};

struct MassAnswer {
  int Mz = 0;
  std::string Channel;
  double Measured = 0.0;
  double Sigma = 0.0;
  double Explained = 0.0;
  double Residual = 0.0;
  std::vector<MassContributor> Contributors;  // largest first
  std::vector<std::string> Flags;
};

struct ExplainFlag {
  std::string
      Kind;    // "unexplained", "isotope ratio", "not quantifiable", "corrected", "not detected", "no reference value"
  int Mz = 0;  // 0: about an element
  std::string Element;
  std::string Message;
};

struct ExplainAnswer {
  std::string Sample;
  std::string Blank;     // the measured blank's name, or ""
  std::string Standard;  // the standard's name, or ""
  std::string TimeUnit;
  std::optional<TimeWindow> Signal;
  std::vector<TimeWindow> BlankWindows;
  bool FoundWindows = false;
  std::string Unit;
  std::vector<ElementAmount> Elements;
  std::vector<MassAnswer> Masses;
  std::vector<ExplainFlag> Flags;
  std::string Note;
  std::vector<std::string> Warnings;
  // The instrument profile the model's figures came from; none: the
  // bundled estimates.
  std::optional<std::string> Profile;
};

Outcome<ExplainAnswer> Explain(const ExplainQuestion& question, const ColumnSetting& setting);

// The forward model the fit inverts, for a composition in ug/L (by
// symbol) and plasma species at `plasmaScale` times the blank's level, on
// the masses given: what a spectrum of that solution reads, before noise.
std::map<int, double> ModelIntensities(const ColumnSetting& setting, const std::map<std::string, double>& ugPerL,
                                       double plasmaScale, const std::set<int>& masses);

}  // namespace kalvo::analysis
