#include "analysis/names/notation.hpp"

#include <algorithm>

#include "common/character_classes.hpp"

namespace kalvo::analysis {

std::string Formula::Text() const {
  std::string text;
  for (const FormulaIsotope& isotope : Isotopes) text.append(std::to_string(isotope.MassNumber)).append(isotope.Symbol);
  if (Charge > 1) text.append(static_cast<std::size_t>(Charge), '+');
  return text;
}

Formula ReadFormula(std::string_view text) {
  Formula formula;
  std::size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) {
    int massNumber = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]) && digits < 3; ++i, ++digits) massNumber = massNumber * 10 + (text[i] - '0');
    if (i >= text.size() || !IsUpperCase(text[i])) return {};
    std::string symbol(1, text[i++]);
    if (i < text.size() && IsLowerCase(text[i])) symbol.push_back(text[i++]);
    formula.Isotopes.push_back({std::move(symbol), massNumber});
  }
  int charge = 0;
  while (i < text.size() && text[i] == '+') ++charge, ++i;
  if (i != text.size() || formula.Isotopes.empty()) return {};
  formula.Charge = std::max(charge, 1);
  return formula;
}

std::string ClassOf(const Formula& formula) {
  const std::vector<FormulaIsotope>& isotopes = formula.Isotopes;
  if (formula.Charge == 2) return kDoublyCharged;
  if (isotopes.empty()) return kOtherPolyatomic;
  if (isotopes.size() == 1) return formula.Charge == 1 ? kIsobar : kOtherPolyatomic;
  const auto count = [&](const char* symbol) {
    return std::count_if(isotopes.begin(), isotopes.end(), [&](const FormulaIsotope& i) { return i.Symbol == symbol; });
  };
  const auto size = static_cast<std::ptrdiff_t>(isotopes.size());
  const auto argon = count("Ar");
  const auto oxygen = count("O");
  const auto hydrogen = count("H");
  if (argon == size) return kArgonCluster;
  if (argon > 0) return kArgide;
  if (oxygen > 0 && hydrogen > 0) return kHydroxide;
  if (oxygen > 0 && oxygen < size) return kOxide;
  if (hydrogen > 0 && hydrogen < size) return kHydride;
  return kOtherPolyatomic;
}

}  // namespace kalvo::analysis
