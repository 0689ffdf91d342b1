#include "analysis/choice/isotope_choice.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/figures/figures.hpp"

namespace kalvo::analysis {
namespace {

constexpr int kShownFigures = 2;

// Whether a needs more resolving power than b (none: no R suffices).
bool Harder(const std::optional<double>& a, const std::optional<double>& b) { return b && (!a || *a > *b); }

// Bias and precision added in quadrature, for a bias at one end of its
// range or at its middle.  Written out rather than as std::hypot, whose
// symbol in glibc 2.35 would raise the library's glibc requirement above
// the 2.34 its release states; both terms are shares far below the square
// root of the largest double.
double FigureAt(double bias, const IsotopeAssessment& assessment) {
  return std::sqrt(bias * bias + assessment.Precision * assessment.Precision);
}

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
  assessment.Figure = FigureAt(assessment.Bias, assessment);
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
    // Figures compared as the verdict shows them, to two significant
    // figures: a model of orders of magnitude cannot rank a smaller
    // difference, and of equals the more abundant isotope counts better.
    const double best = RoundedSignificant(choice.Isotopes[*choice.Recommended].Figure, kShownFigures);
    const double candidate = RoundedSignificant(choice.Isotopes[i].Figure, kShownFigures);
    if (candidate < best ||
        (candidate == best && isotopes[i].AbundancePercent > isotopes[*choice.Recommended].AbundancePercent)) {
      choice.Recommended = i;
    }
  }
  if (!choice.Recommended) return choice;
  const IsotopeAssessment& best = choice.Isotopes[*choice.Recommended];
  const double bestAtWorst = FigureAt(best.BiasHigh, best);
  for (std::size_t i = 0; i < isotopes.size(); ++i) {
    const IsotopeAssessment& other = choice.Isotopes[i];
    if (i != *choice.Recommended && std::isfinite(other.Precision) && FigureAt(other.BiasLow, other) < bestAtWorst) {
      choice.Rivals.push_back(i);
    }
  }
  std::stable_sort(choice.Rivals.begin(), choice.Rivals.end(),
                   [&](std::size_t a, std::size_t b) { return choice.Isotopes[a].Figure < choice.Isotopes[b].Figure; });
  return choice;
}

}  // namespace kalvo::analysis
