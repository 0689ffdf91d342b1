#include "analysis/answers/isotope_choice.hpp"

#include <cmath>
#include <limits>

namespace kalvo::analysis {
namespace {

// Whether a needs more resolving power than b (none: no R suffices).
bool Harder(const std::optional<double>& a, const std::optional<double>& b) { return b && (!a || *a > *b); }

IsotopeAssessment Assess(const ChoiceIsotope& isotope, const ChoiceConditions& conditions) {
  IsotopeAssessment assessment;
  const std::vector<ChoiceInterference>& interferences = isotope.Interferences;
  double worst = 0.0;
  double leftCps = 0.0;
  for (std::size_t i = 0; i < interferences.size(); ++i) {
    const ChoiceInterference& interference = interferences[i];
    ++assessment.InWindow;
    if (!interference.Separated) ++assessment.Unresolved;
    if (!assessment.Hardest || Harder(interference.Needs, interferences[*assessment.Hardest].Needs)) {
      assessment.Hardest = i;
    }
    leftCps += interference.Remaining * isotope.Cps;
    if (interference.OfAnalyte) continue;
    assessment.Bias += interference.Remaining;
    assessment.BiasLow += interference.Remaining / interference.Factor;
    assessment.BiasHigh += interference.Remaining * interference.Factor;
    if (interference.Remaining > worst) {
      worst = interference.Remaining;
      assessment.Worst = i;
    }
  }
  const double counts = isotope.Cps * conditions.CountingTime;
  if (counts > 0.0) {
    const double all = (isotope.Cps + leftCps + conditions.DarkNoise) * conditions.CountingTime;
    assessment.Precision = std::sqrt(all) / counts;
  } else {
    assessment.Precision = std::numeric_limits<double>::infinity();
  }
  // Bias and precision added in quadrature.  Written out rather than as
  // std::hypot, whose symbol in glibc 2.35 would raise the library's
  // glibc requirement above the 2.34 its release states; both terms are
  // shares far below the square root of the largest double.
  assessment.Figure = std::sqrt(assessment.Bias * assessment.Bias + assessment.Precision * assessment.Precision);
  return assessment;
}

}  // namespace

IsotopeChoice ChooseIsotope(const std::vector<ChoiceIsotope>& isotopes, const ChoiceConditions& conditions) {
  IsotopeChoice choice;
  for (const ChoiceIsotope& isotope : isotopes) choice.Isotopes.push_back(Assess(isotope, conditions));
  for (std::size_t i = 0; i < isotopes.size(); ++i) {
    if (!choice.Recommended) {
      choice.Recommended = i;
      continue;
    }
    const IsotopeAssessment& best = choice.Isotopes[*choice.Recommended];
    const IsotopeAssessment& candidate = choice.Isotopes[i];
    if (candidate.Figure < best.Figure ||
        (candidate.Figure == best.Figure && isotopes[i].AbundancePercent > isotopes[*choice.Recommended].AbundancePercent)) {
      choice.Recommended = i;
    }
  }
  return choice;
}

}  // namespace kalvo::analysis
