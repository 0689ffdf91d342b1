// Calibrating an instrument profile: from a measured blank and a tune
// solution of known concentrations, the figures the predicted signal
// otherwise takes from the bundled estimates (signal/instrument_profile.hpp).
// Each figure inverts the signal model itself, so that the profile, used,
// predicts the tune it was measured from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/measured/measurement.hpp"
#include "analysis/names/element_names.hpp"
#include "analysis/signal/instrument_profile.hpp"
#include "analysis/signal/signal_data.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// One reading of a measured spectrum: counts per second at an m/z.
struct MassReading {
  double Mz = 0.0;
  double Cps = 0.0;
};

// A measured spectrum as calibration reads it: its readings, in any order.
// A reading at a mass is the largest within kReadingHalfWidth of it, so
// that a profile spectrum reads at its peak's top and a spectrum of one
// value a mass at that value.
struct MeasuredSpectrum {
  std::string Name;
  std::vector<MassReading> Readings;
  std::optional<double> At(double mz) const;
};
inline constexpr double kReadingHalfWidth = 0.3;
// A bound of what is read, not a figure of any instrument: a reading of
// this many counts per second or more (or not a number) is no reading, so
// that differences of readings stay finite.
inline constexpr double kMostCountRate = 1e15;

// A measurement as calibration reads it: a spectrum's points as they are,
// an isotope table's read channels at their m/z, each the mean of its rows
// (of every time slice of a time-resolved run, with a warning: a blank or
// tune is a steady solution).
MeasuredSpectrum SpectrumOf(const Measurement& measurement, std::vector<std::string>& warnings);

// An element of the tune solution at its known concentration.
struct TuneValue {
  Element Of;
  double UgPerL = 0.0;
};

// CSV `element,value_ug_per_l` (a header row; more columns allowed): each
// element once, at a concentration above 0.  BadArgument naming the line.
Outcome<std::vector<TuneValue>> ParseTuneValues(std::string_view text, std::string_view name);

struct CalibrationInput {
  const ElementData* Elements = nullptr;
  const SignalData* Data = nullptr;  // the model's data before the profile
  Instrument Kind = kDefaultInstrument;
  const Blank* PlasmaBlank = nullptr;  // the species to look for
  const MeasuredSpectrum* BlankSpectrum = nullptr;
  const MeasuredSpectrum* TuneSpectrum = nullptr;
  std::vector<TuneValue> Tune;
};

struct BlankLevel {
  std::string Species;
  int Mz = 0;        // of its main ion
  double Cps = 0.0;  // measured there, less the dark noise
  double UgPerL = 0.0;
};

struct SensitivityReading {
  int Mz = 0;
  std::string Isotope;  // "59Co"
  double CpsPerUgPerL = 0.0;
};

struct AbundanceSensitivityReading {
  std::string Peak;  // "59Co"
  std::optional<double> Low;
  std::optional<double> High;
};

struct Calibration {
  InstrumentProfile Profile;
  std::vector<BlankLevel> BlankLevels;
  std::vector<SensitivityReading> Sensitivity;
  std::optional<AbundanceSensitivityReading> AbundanceSensitivity;
  std::vector<std::string> Warnings;
};

// BadArgument when the tune gives no sensitivity at all.
Outcome<Calibration> Calibrate(const CalibrationInput& input);

// The profile's text (signal/instrument_profile.hpp), four figures a
// number, without a date.
std::string ProfileText(const Calibration& calibration, std::string_view blankName, std::string_view tuneName);

// KalvoAnalysisCalibrate's document.
Outcome<std::string> CalibrationDocument(const Calibration& calibration, const std::string& profileText);

}  // namespace kalvo::analysis
