#include "analysis/answers/isotope_choice.hpp"

#include <limits>

namespace kalvo::analysis {
namespace {

double FactorOf(const std::map<std::string, double>& factors, const std::string& key) {
  const auto found = factors.find(key);
  return found == factors.end() ? 1.0 : found->second;
}

// An interference's share of the screening figure before the division by
// the isotope's abundance.
double ScaledAbundance(const ChoiceInterference& interference, const ChoiceConditions& conditions) {
  double scaled = interference.Abundance * FactorOf(conditions.Formation, interference.Class);
  for (const std::string& element : interference.Elements) scaled *= FactorOf(conditions.Concentrations, element);
  return scaled;
}

// Whether a needs more resolving power than b.
bool Harder(const std::optional<double>& a, const std::optional<double>& b) { return b && (!a || *a > *b); }

IsotopeAssessment Assess(const ChoiceIsotope& isotope, const ChoiceConditions& conditions) {
  IsotopeAssessment assessment;
  double left = 0.0;
  double worst = -1.0;
  const std::vector<ChoiceInterference>& interferences = isotope.Interferences;
  for (std::size_t i = 0; i < interferences.size(); ++i) {
    const ChoiceInterference& interference = interferences[i];
    ++assessment.InWindow;
    if (!assessment.Hardest ||
        Harder(interference.ResolvingPower, interferences[*assessment.Hardest].ResolvingPower)) {
      assessment.Hardest = i;
    }
    const double scaled = ScaledAbundance(interference, conditions);
    assessment.Scaled.push_back(scaled);
    if (Separates(conditions.Resolution, interference.ResolvingPower)) continue;
    ++assessment.Unresolved;
    left += scaled;
    if (scaled > worst) {
      worst = scaled;
      assessment.Worst = i;
    }
  }
  assessment.Screening = isotope.Abundance > 0.0 ? left / isotope.Abundance
                                                 : (left > 0.0 ? std::numeric_limits<double>::infinity() : 0.0);
  return assessment;
}

}  // namespace

bool Separates(double resolution, const std::optional<double>& needed) { return needed && resolution >= *needed; }

IsotopeChoice ChooseIsotope(const std::vector<ChoiceIsotope>& isotopes, const ChoiceConditions& conditions) {
  IsotopeChoice choice;
  for (const ChoiceIsotope& isotope : isotopes) choice.Isotopes.push_back(Assess(isotope, conditions));
  // Free ones by abundance; otherwise by figure, a tie to the more abundant.
  auto better = [&](std::size_t a, std::size_t b) {
    const IsotopeAssessment& first = choice.Isotopes[a];
    const IsotopeAssessment& second = choice.Isotopes[b];
    if (first.Free() != second.Free()) return first.Free();
    if (!first.Free() && first.Screening != second.Screening) return first.Screening < second.Screening;
    return isotopes[a].Abundance > isotopes[b].Abundance;
  };
  for (std::size_t i = 0; i < isotopes.size(); ++i) {
    if (!choice.Recommended || better(i, *choice.Recommended)) choice.Recommended = i;
    choice.AnyFree = choice.AnyFree || choice.Isotopes[i].Free();
  }
  return choice;
}

}  // namespace kalvo::analysis
