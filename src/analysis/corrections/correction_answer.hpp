// The correction equations of a target: for each interference that the
// resolving power leaves and that matters, the subtraction through a
// monitor mass (see correction_algebra.hpp), with the provenance of each
// coefficient, the masses it adds to a method and its counting noise; and
// for each that cannot be subtracted, the reason.
//
// Every ion is weighed by the signal the sample is predicted to give
// (Search.Predict: the context's sample, or the default one): an
// interference is corrected where what the resolving power leaves of its
// signal in the target's window reaches the tolerance, and a chain goes on
// only as far as what a monitor carries would leave as much in the
// target's estimate.  An ion of more atoms than `Atoms` is left out.  The
// work is bounded: chains of at most `MaxChain` monitor masses, and a
// question that would search more windows than its budget is refused.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/corrections/correction_algebra.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// The counting noise's model when no counts are given: every family at
// the same amount, so that a mass's signal is the sum of the shares there.
inline constexpr int kDefaultCorrectionAtoms = 2;

// The windows a question may search for its monitors, for each monitor
// mass a chain may hold: what the longest honest chains of a crowded
// sample use, many times over, and no more than a few seconds' work.
inline constexpr int kWindowsPerChainMass = 20;
inline constexpr int WindowBudgetFor(int maxChain) { return kWindowsPerChainMass * maxChain; }

struct CorrectionQuery {
  InterferenceQuery Search;
  std::vector<std::string> Plasma;  // symbols of the plasma's elements among the components
  std::vector<Element> Absent;      // elements the sample does not hold
  std::vector<MeasuredRatio> Ratios;
  std::vector<std::pair<Family, HalfMass>> Monitors;  // named by the user
  std::map<HalfMass, double> Counts;                  // measured signals, counts
  int Atoms = kDefaultCorrectionAtoms;
  int MaxChain = kDefaultMaxChain;
  int WindowBudget = WindowBudgetFor(kDefaultMaxChain);
};

// The lists of a correction question.  In each, an entry that names again
// what an earlier one named (the same ratio, family, mass or element)
// counts once, as first named, with a warning in `warnings`.
// "40Ar37Cl/40Ar35Cl=0.3200,77Se/82Se=0.86", each value above 0.
Outcome<std::vector<MeasuredRatio>> ParseRatios(std::string_view text, std::vector<std::string>& warnings);
// "99Ru,143Nd++": the isotopologue to monitor a family through.
Outcome<std::vector<std::pair<Family, HalfMass>>> ParseMonitors(std::string_view text,
                                                                std::vector<std::string>& warnings);
// "m75=1e5,77=2e4,m71.5=300", each 0 or more (nothing measured is 0).
Outcome<std::map<HalfMass, double>> ParseCounts(std::string_view text, std::vector<std::string>& warnings);

// One interference at the target and its subtraction.
struct CorrectionTerm {
  Family Of;
  std::string Notation;  // its largest isotopologue at the target
  std::string Class;
  double SharePercent = 0.0;  // of its family at the target's mass
  // What the resolving power leaves of its predicted signal in the target's
  // window, percent of the target's signal.
  double LeftPercent = 0.0;
  std::optional<CorrectionStep> Step;
  std::string Reason;           // when there is no step
  MassCombination Combination;  // the target's mass minus this term alone
  double Noise = 0.0;
};

struct CorrectionAnswer {
  Target Of;
  HalfMass At = 0;
  std::vector<CorrectionTerm> Terms;  // the made ones first, each in descending share
  MassCombination Combination;        // the whole equation
  std::vector<HalfMass> Added;        // the masses beyond the target's
  double Noise = 1.0;
  bool Solved = false;  // a loop made the nested form inexact
  std::string Text;     // "m75 − 3.127 × (m77 − 0.8617 × m82)"
  std::string Ascii;
  std::vector<std::string> Warnings;
  // The family shares behind every coefficient, for the provenance.
  std::vector<FamilyIsotopologues> Families;
  double SignalOf(HalfMass mass) const;
  std::map<HalfMass, double> Signals;  // what the noise was computed with
  bool MeasuredSignals = false;
  int WindowsSearched = 0;
};

// NotFound for an isotope the elements file lacks; BadArgument for a
// target that is not an isotope.
Outcome<CorrectionAnswer> AnswerCorrections(const ElementData& data, const CorrectionQuery& query,
                                            std::string_view target);

// What the equations leave out, as every front end says it.
inline constexpr const char* kCorrectionNote =
    "Coefficients are ratios of isotopologue abundances from the elements file (or your measured ratios); "
    "they assume the monitor and the corrected mass see the same mass bias and that each family forms "
    "its isotopologues in natural proportion. An ion matters by its predicted signal in the sample, a "
    "model good to a factor of 3 to 10 (more for ions it scales from another element's), so a term "
    "just below the tolerance may be one above it; ions of more atoms than the limit are left out. The "
    "noise is counting statistics only, at the predicted signals unless counts are given; drift, dead "
    "time and the uncertainty of a measured ratio add to it.";

}  // namespace kalvo::analysis
