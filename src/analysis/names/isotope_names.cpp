#include "analysis/names/isotope_names.hpp"

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/character_classes.hpp"

namespace kalvo::analysis {
namespace {

std::optional<int> MassNumberOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value == 0) return std::nullopt;
  return value;
}

bool AllLetters(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsAsciiLetter(c)) return false;
  }
  return true;
}

// The element of the letters of an isotope name: a symbol or a name.
std::optional<Element> ElementOfLetters(std::string_view letters) {
  if (std::optional<Element> element = ElementOfSymbol(letters)) return element;
  return ElementOfName(letters);
}

}  // namespace

std::optional<Outcome<IsotopeName>> ParseIsotopeName(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  std::string_view number;
  std::string_view letters;
  if (digits > 0) {
    // 56Fe, 56-Fe
    number = text.substr(0, digits);
    letters = text.substr(digits);
    if (!letters.empty() && letters.front() == '-') letters.remove_prefix(1);
  } else {
    // Fe56, Fe-56, iron-56
    std::size_t end = 0;
    while (end < text.size() && IsAsciiLetter(text[end])) ++end;
    letters = text.substr(0, end);
    number = text.substr(end);
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
  }
  const std::optional<int> massNumber = MassNumberOf(number);
  if (!massNumber || !AllLetters(letters)) return std::nullopt;
  const std::optional<Element> element = ElementOfLetters(letters);
  if (!element) {
    return Outcome<IsotopeName>(
        BadArgument("unknown element in isotope " + Quoted(text) + ": " + Quoted(letters) + " is no symbol or name"));
  }
  return Outcome<IsotopeName>(IsotopeName{*massNumber, *element});
}

Outcome<IsotopeName> RequireIsotopeName(std::string_view text) {
  if (std::optional<Outcome<IsotopeName>> parsed = ParseIsotopeName(text)) return *parsed;
  return BadArgument("not an isotope such as 56Fe, Fe-56 or iron-56: " + Quoted(text));
}

const NumberRule& MassRule() {
  static const NumberRule rule{
      "mass",      "from " + ShortestNumber(kLowestMass) + " u to below " + ShortestNumber(kMassLimit) + " u",
      kLowestMass, kMassLimit,
      true,        false,
      false,       false};
  return rule;
}

Outcome<double> RequireMass(std::string_view text, std::string_view what) {
  return ReadTypedNumber(MassRule(), text, what);
}

Outcome<TargetName> ParseTarget(std::string_view given) {
  const std::string_view text = Trimmed(given);
  TargetName target;
  target.Text = std::string(text);
  if (ParseNumber(text)) {
    Outcome<double> mass = RequireMass(text, "target mass");
    if (!mass) return mass.Failure();
    target.Mass = *mass;
    return target;
  }
  if (std::optional<Outcome<IsotopeName>> isotope = ParseIsotopeName(text)) {
    if (!*isotope) return isotope->Failure();
    target.Isotope = isotope->Value();
    return target;
  }
  if (AllLetters(text)) {
    if (std::optional<Element> element = ElementOfLetters(text)) {
      target.WholeElement = *element;
      return target;
    }
  }
  return BadArgument("target is not a mass, an isotope such as 56Fe or an element: " + Quoted(text));
}

}  // namespace kalvo::analysis
