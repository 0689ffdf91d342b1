// Which isotope of an element to measure: the one whose reading the
// interferences bias least, counting precision included.  Each isotope's
// bias is what the resolving power leaves of every interference in its
// integration window (the peak model's share of the interference's
// predicted signal), summed, over the isotope's own signal; the counting
// precision is what the counts of that window allow.  Both come from a
// model of orders of magnitude: the bias carries a factor range.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace kalvo::analysis {

// One interference in an isotope's window.
struct ChoiceInterference {
  // What R leaves of it in the isotope's window, over the isotope's signal.
  double Remaining = 0.0;
  double Factor = 1.0;  // the prediction may be off by this factor either way
  // Proportional to the analyte (its own hydride, oxide): the calibration
  // takes it in, so it biases nothing.
  bool OfAnalyte = false;
  bool Separated = false;
  // The R it needs to fall below the tolerance; none when no R does.
  std::optional<double> Needs;
};

struct ChoiceIsotope {
  double AbundancePercent = 0.0;
  double Cps = 0.0;  // the isotope's own signal at the analyte's concentration
  std::vector<ChoiceInterference> Interferences;
};

struct ChoiceConditions {
  double CountingTime = 1.0;  // s
  double DarkNoise = 0.0;     // counts/s
};

struct IsotopeAssessment {
  std::size_t InWindow = 0;
  std::size_t Unresolved = 0;          // not separated at R
  std::optional<std::size_t> Hardest;  // the one needing the most R (none: no R suffices)
  std::optional<std::size_t> Worst;    // the one that adds most to the bias
  double Bias = 0.0;                   // over the isotope's own signal
  double BiasLow = 0.0;                // each contribution divided by its factor
  double BiasHigh = 0.0;               // each multiplied by it
  double Precision = 0.0;              // relative standard deviation of counting
  double Figure = 0.0;                 // the two together, in quadrature
};

struct IsotopeChoice {
  std::vector<IsotopeAssessment> Isotopes;  // in the order given
  // The lowest figure to the two significant figures a verdict shows; of
  // equals the more abundant.
  std::optional<std::size_t> Recommended;
  // The others the model's ranges cannot tell from the recommended one:
  // each one's figure with every bias at the low end of its range is below
  // the recommended one's with every bias at the high end.  In ascending
  // figure.
  std::vector<std::size_t> Rivals;
};

IsotopeChoice ChooseIsotope(const std::vector<ChoiceIsotope>& isotopes, const ChoiceConditions& conditions);

}  // namespace kalvo::analysis
