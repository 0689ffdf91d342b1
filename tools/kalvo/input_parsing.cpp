#include "input_parsing.hpp"

#include <charconv>
#include <cmath>

#include "tool_error.hpp"

namespace kalvo::tool {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<int> ParseMassNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value == 0) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '-' || text.front() == '.')) return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool LooksLikeSymbol(std::string_view text) {
  return (text.size() == 1 || text.size() == 2) && IsLetter(text[0]) && (text.size() == 1 || IsLetter(text[1]));
}

std::string IsotopeName::LibraryText() const { return std::to_string(MassNumber) + Symbol; }

std::optional<IsotopeName> ParseIsotopeName(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  std::string_view number;
  std::string_view symbol;
  if (digits > 0) {
    number = text.substr(0, digits);
    symbol = text.substr(digits);
  } else {
    std::size_t letters = 0;
    while (letters < text.size() && IsLetter(text[letters])) ++letters;
    symbol = text.substr(0, letters);
    number = text.substr(letters);
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
  }
  const std::optional<int> massNumber = ParseMassNumber(number);
  if (!massNumber || !LooksLikeSymbol(symbol)) return std::nullopt;
  return IsotopeName{*massNumber, std::string(symbol)};
}

Target ParseTarget(std::string_view text) {
  if (const std::optional<double> mass = ParseNumber(text)) {
    if (*mass <= 0.0) throw UsageError("target mass must be above 0 u: " + Quoted(text));
    return *mass;
  }
  if (std::optional<IsotopeName> isotope = ParseIsotopeName(text)) return *isotope;
  throw UsageError("target is neither a mass nor an isotope such as 56Fe: " + Quoted(text));
}

std::vector<ComponentChoice> ParseComponents(std::string_view text) {
  std::vector<ComponentChoice> components;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    if (entry.empty()) throw UsageError("--components: empty entry in " + Quoted(text));
    ComponentChoice choice;
    const std::size_t colon = entry.find(':');
    const std::string_view symbol = entry.substr(0, colon);
    if (!LooksLikeSymbol(symbol)) throw UsageError("--components: not an element symbol: " + Quoted(symbol));
    choice.Symbol = std::string(symbol);
    if (colon != std::string_view::npos) {
      const std::string_view minimum = entry.substr(colon + 1);
      const std::optional<double> percent = ParseNumber(minimum);
      if (!percent || *percent < 0.0 || *percent > 100.0) {
        throw UsageError("--components: minimum abundance of " + choice.Symbol +
                         " is not a percentage from 0 to 100: " + Quoted(minimum));
      }
      choice.MinimumPercent = *percent;
    }
    components.push_back(std::move(choice));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return components;
}

double ParseNumberOption(std::string_view option, std::string_view text, double minimum, bool strictlyAbove) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) throw UsageError(std::string(option) + ": not a number: " + Quoted(text));
  if (strictlyAbove ? *value <= minimum : *value < minimum) {
    char bound[32];
    const auto [end, error] = std::to_chars(bound, bound + sizeof bound, minimum);
    (void)error;
    throw UsageError(std::string(option) + ": must be " + (strictlyAbove ? "above " : "at least ") +
                     std::string(bound, end) + ": " + Quoted(text));
  }
  return *value;
}

}  // namespace kalvo::tool
