#include "analysis/answers/choose_answer.hpp"

#include <algorithm>

#include "analysis/names/argument_text.hpp"
#include "analysis/names/figures.hpp"
#include "analysis/names/notation.hpp"

namespace kalvo::analysis {
namespace {

constexpr const char* kClasses[] = {kIsobar, kDoublyCharged, kArgonCluster, kArgide,
                                    kHydroxide, kOxide,      kHydride,      kOtherPolyatomic};

// Splits "a,b,c" into its trimmed entries; an empty entry is an error.
Outcome<std::vector<std::string_view>> Entries(std::string_view text, std::string_view what) {
  std::vector<std::string_view> entries;
  if (Trimmed(text).empty()) return entries;
  const std::string_view whole = text;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = Trimmed(text.substr(0, comma));
    if (entry.empty()) return BadArgument(std::string(what) + ": empty entry in " + Quoted(whole));
    entries.push_back(entry);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return entries;
}

ChoiceIsotope ChoiceOf(const TargetAnswer& answer) {
  ChoiceIsotope isotope;
  isotope.Abundance = answer.Of.Isotope ? answer.Of.Isotope->AbundancePercent : 0.0;
  for (const InterferenceRow& row : answer.Rows) {
    ChoiceInterference interference{row.Away.ResolvingPower, row.AbundancePercent, row.Class, {}};
    for (const FormulaIsotope& part : row.Written.Isotopes) interference.Elements.push_back(part.Symbol);
    isotope.Interferences.push_back(std::move(interference));
  }
  return isotope;
}

std::string Figure(double value) { return ShortestNumber(RoundedSignificant(value, 3)); }

std::string VerdictOf(const ChooseAnswer& answer, double resolution) {
  const IsotopeWindow& chosen = answer.Isotopes[*answer.Recommended];
  const std::string isotope = chosen.Answer.Of.Text;
  const std::string& symbol = answer.Of.Symbol;
  const std::string power = "R " + ShortestNumber(resolution);
  const bool only = answer.Isotopes.size() == 1;
  if (answer.AnyFree) {
    return only ? isotope + " is the only isotope of " + symbol + "; " + power +
                      " separates it from every interference in its window."
                : isotope + " is recommended: the most abundant isotope of " + symbol + " that " + power +
                      " separates from every interference in its window.";
  }
  const std::string figure = Figure(chosen.Ranking.Screening);
  return only ? isotope + " is the only isotope of " + symbol + ", and " + power +
                    " does not separate it from every interference in its window (screening figure " + figure +
                    "); there is no other isotope to choose."
              : "No isotope of " + symbol + " is free of interferences at " + power + "; " + isotope +
                    " has the lowest screening figure (" + figure + ").";
}

}  // namespace

Outcome<std::vector<MatrixElement>> ParseMatrix(std::string_view text, std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = Entries(text, "matrix");
  if (!entries) return entries.Failure();
  std::vector<MatrixElement> matrix;
  for (std::string_view entry : *entries) {
    const std::size_t colon = entry.find(':');
    Outcome<Element> element = FindElement(Trimmed(entry.substr(0, colon)));
    if (!element) return BadArgument("matrix: " + element.Failure().Message);
    MatrixElement member{*element, 1.0};
    if (colon != std::string_view::npos) {
      const std::string_view number = Trimmed(entry.substr(colon + 1));
      const std::optional<double> concentration = ParseNumber(number);
      if (!concentration || !(*concentration > 0.0)) {
        return BadArgument("matrix: the concentration of " + member.Of.Symbol +
                           " relative to the analyte is not a number above 0: " + Quoted(number));
      }
      if (*concentration > kLargestConcentration) {
        return BadArgument("matrix: the concentration of " + member.Of.Symbol + " relative to the analyte is above " +
                           ShortestNumber(kLargestConcentration) + ": " + Quoted(number));
      }
      member.Concentration = *concentration;
    }
    const bool named = std::any_of(matrix.begin(), matrix.end(),
                                   [&](const MatrixElement& other) { return other.Of.Number == member.Of.Number; });
    if (named) {
      warnings.push_back("matrix element " + member.Of.Symbol + " is named more than once; it counts once, as first named");
    } else {
      matrix.push_back(std::move(member));
    }
  }
  return matrix;
}

Outcome<std::vector<FormationFactor>> ParseFormation(std::string_view text) {
  Outcome<std::vector<std::string_view>> entries = Entries(text, "formation");
  if (!entries) return entries.Failure();
  std::vector<FormationFactor> factors;
  for (std::string_view entry : *entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      return BadArgument("formation: " + Quoted(entry) + " is not CLASS=FACTOR");
    }
    std::string name = LowerAscii(Trimmed(entry.substr(0, equals)));
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
    const auto known = std::find_if(std::begin(kClasses), std::end(kClasses),
                                    [&](const char* candidate) { return name == candidate; });
    if (known == std::end(kClasses)) {
      return BadArgument("formation: " + Quoted(Trimmed(entry.substr(0, equals))) +
                         " is no class (isobar, doubly-charged, argon-cluster, argide, hydroxide, oxide, hydride, "
                         "other-polyatomic)");
    }
    const std::string_view number = Trimmed(entry.substr(equals + 1));
    const std::optional<double> factor = ParseNumber(number);
    if (!factor || !(*factor >= 0.0)) {
      return BadArgument("formation: the factor of " + name + " is not a number of 0 or more: " + Quoted(number));
    }
    if (*factor > kLargestFormationFactor) {
      return BadArgument("formation: the factor of " + name + " is above " + ShortestNumber(kLargestFormationFactor) +
                         ": " + Quoted(number));
    }
    std::erase_if(factors, [&](const FormationFactor& other) { return other.Class == name; });
    factors.push_back({name, *factor});
  }
  return factors;
}

Outcome<ChooseAnswer> AnswerChoose(const ElementData& data, const ChooseQuery& query, const Element& element) {
  if (!query.Search.Resolution || !(*query.Search.Resolution > 0.0)) {
    return BadArgument("choosing an isotope needs the instrument's resolving power, above 0");
  }
  const std::vector<IsotopeFacts> isotopes = data.IsotopesOf(element);
  if (isotopes.empty()) return NotFound("no isotope of " + element.Symbol + " in " + data.Path());

  ChooseAnswer answer;
  answer.Of = element;
  std::vector<ChoiceIsotope> choices;
  for (const IsotopeFacts& isotope : isotopes) {
    IsotopeWindow& window = answer.Isotopes.emplace_back();
    window.Answer = AnswerTarget(data, query.Search, {isotope.Label(), isotope.Mass, isotope, isotope.AbundancePercent});
    // The choice ranks by m/dm against R; its rows say the same.
    for (InterferenceRow& row : window.Answer.Rows) {
      row.Resolved = Separates(*query.Search.Resolution, row.Away.ResolvingPower);
    }
    choices.push_back(ChoiceOf(window.Answer));
  }
  ChoiceConditions conditions;
  conditions.Resolution = *query.Search.Resolution;
  for (const MatrixElement& member : query.Matrix) conditions.Concentrations[member.Of.Symbol] = member.Concentration;
  for (const FormationFactor& factor : query.Formation) conditions.Formation[factor.Class] = factor.Factor;
  IsotopeChoice choice = ChooseIsotope(choices, conditions);
  for (std::size_t i = 0; i < answer.Isotopes.size(); ++i) answer.Isotopes[i].Ranking = choice.Isotopes[i];
  answer.Recommended = choice.Recommended;
  answer.AnyFree = choice.AnyFree;
  answer.Verdict = VerdictOf(answer, conditions.Resolution);
  return answer;
}

}  // namespace kalvo::analysis
