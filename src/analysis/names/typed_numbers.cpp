#include "analysis/names/typed_numbers.hpp"

#include <cmath>

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"

namespace kalvo::analysis {
namespace {

Error Refused(const NumberRule& rule, std::string_view name, const std::string& shown) {
  return BadArgument(std::string(name) + ": must be " + rule.Takes + ": " + shown);
}

}  // namespace

bool Admits(const NumberRule& rule, double value) {
  if (!std::isfinite(value)) return false;
  const bool aboveLow = rule.LowIncluded ? value >= rule.Low : value > rule.Low;
  const bool belowHigh = rule.HighIncluded ? value <= rule.High : value < rule.High;
  return aboveLow && belowHigh && (!rule.Whole || value == std::trunc(value));
}

Outcome<double> ReadTypedNumber(const NumberRule& rule, std::string_view text) {
  return ReadTypedNumber(rule, text, rule.Name);
}

Outcome<double> ReadTypedNumber(const NumberRule& rule, std::string_view text, std::string_view name) {
  const std::string_view typed = Trimmed(text);
  if (rule.TakesNone && LowerAscii(typed) == "none") return std::nan("");
  const std::optional<double> value = ParseNumber(typed);
  if (!value) return BadArgument(std::string(name) + ": not a number: " + Quoted(text));
  if (!Admits(rule, *value)) return Refused(rule, name, Quoted(text));
  return *value;
}

std::optional<Error> CheckNumber(const NumberRule& rule, double value) {
  if (rule.TakesNone && std::isnan(value)) return std::nullopt;
  if (Admits(rule, value)) return std::nullopt;
  return Refused(rule, rule.Name, Quoted(ShortestNumber(value)));
}

}  // namespace kalvo::analysis
