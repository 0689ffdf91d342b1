#include "analysis/names/notation.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "analysis/names/atomic_numbers.hpp"
#include "analysis/names/element_names.hpp"
#include "common/character_classes.hpp"

namespace kalvo::analysis {
namespace {

// Where an element stands in a formula: the elements other than Ar, N, O
// and H first (by atomic number, a symbol of no element before them all),
// then Ar, N, O, H.
int GroupOf(int atomicNumber) {
  switch (atomicNumber) {
    case kArgon:
      return 1;
    case kNitrogen:
      return 2;
    case kOxygen:
      return 3;
    case kHydrogen:
      return 4;
    default:
      return 0;
  }
}

bool WrittenBefore(const FormulaIsotope& a, const FormulaIsotope& b) {
  return std::forward_as_tuple(GroupOf(a.AtomicNumber), a.AtomicNumber, a.Symbol, a.MassNumber) <
         std::forward_as_tuple(GroupOf(b.AtomicNumber), b.AtomicNumber, b.Symbol, b.MassNumber);
}

}  // namespace

std::string Formula::Text() const {
  std::string text;
  for (const FormulaIsotope& isotope : Isotopes) {
    char number[16];
    text.append(number, std::to_chars(number, number + sizeof number, isotope.MassNumber).ptr).append(isotope.Symbol);
  }
  if (Charge > 1) text.append(static_cast<std::size_t>(Charge), '+');
  return text;
}

Formula SpelledFormula(std::vector<FormulaIsotope> isotopes, int charge) {
  std::sort(isotopes.begin(), isotopes.end(), WrittenBefore);
  return {std::move(isotopes), charge};
}

std::string RaisedFormula(std::string_view text) {
  static constexpr const char* kRaisedDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  static constexpr const char* kRaisedPlus = "⁺";
  if (ReadFormula(text).Isotopes.empty()) return std::string(text);
  std::string raised;
  for (const char c : text) {
    if (IsDigit(c)) {
      raised += kRaisedDigits[c - '0'];
    } else if (c == '+') {
      raised += kRaisedPlus;
    } else {
      raised.push_back(c);
    }
  }
  return raised;
}

std::string LoweredFormula(std::string_view text) {
  // Superscript one, two and three are U+00B9, U+00B2 and U+00B3; the
  // others (U+2070, U+2074 to U+2079) and the raised signs follow.
  std::string lowered;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    if (byte(i) == 0xC2 && i + 1 < text.size() && (byte(i + 1) == 0xB9 || byte(i + 1) == 0xB2 || byte(i + 1) == 0xB3)) {
      lowered.push_back(byte(i + 1) == 0xB9 ? '1' : byte(i + 1) == 0xB2 ? '2' : '3');
      i += 2;
    } else if (byte(i) == 0xE2 && i + 2 < text.size() && byte(i + 1) == 0x81 &&
               (byte(i + 2) == 0xB0 || (byte(i + 2) >= 0xB4 && byte(i + 2) <= 0xBB))) {
      const int code = byte(i + 2) - 0xB0;  // 0 to 9 digits, 10 plus, 11 minus
      lowered.push_back(code == 10 ? '+' : code == 11 ? '-' : static_cast<char>('0' + code));
      i += 3;
    } else {
      lowered.push_back(text[i++]);
    }
  }
  return lowered;
}

Formula ReadFormula(std::string_view text) {
  std::vector<FormulaIsotope> isotopes;
  std::size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) {
    int massNumber = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]) && digits < 3; ++i, ++digits)
      massNumber = massNumber * 10 + (text[i] - '0');
    if (i >= text.size() || !IsUpperCase(text[i])) return {};
    std::string symbol(1, text[i++]);
    if (i < text.size() && IsLowerCase(text[i])) symbol.push_back(text[i++]);
    const std::optional<Element> element = ElementOfSymbol(symbol);
    // A symbol is read with its letter case as written: "CO" is carbon
    // and oxygen, never cobalt.
    const int number = element && element->Symbol == symbol ? element->Number : 0;
    isotopes.push_back({std::move(symbol), massNumber, number});
  }
  int charge = 0;
  while (i < text.size() && text[i] == '+') ++charge, ++i;
  if (i != text.size() || isotopes.empty()) return {};
  return SpelledFormula(std::move(isotopes), std::max(charge, 1));
}

}  // namespace kalvo::analysis
