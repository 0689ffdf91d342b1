// The tool's own reading of its arguments: numbers, isotope names such as
// 56Fe, interference targets and component lists.  Whether a symbol names
// an element is the library's answer (see element_names.hpp); these only
// check the form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalvo::tool {

// A whole text that is a finite decimal number ("56", "-1.5", "2e3", "+7");
// empty for anything else, "nan" and "inf" included.
std::optional<double> ParseNumber(std::string_view text);

// An isotope named by mass number and symbol: "56Fe", also "Fe56" and
// "Fe-56".  The symbol keeps the letters as written.
struct IsotopeName {
  int MassNumber = 0;
  std::string Symbol;
  // The form the library's isotope lookup takes: "56Fe".
  std::string LibraryText() const;
};
std::optional<IsotopeName> ParseIsotopeName(std::string_view text);

// One or two ASCII letters.
bool LooksLikeSymbol(std::string_view text);

// An interference target: a mass in u, or an isotope.
using Target = std::variant<double, IsotopeName>;
// Throws a usage error naming the text when it is neither.
Target ParseTarget(std::string_view text);

// One entry of --components: a symbol, optionally with its own minimum
// abundance in percent ("Ar:1").
struct ComponentChoice {
  std::string Symbol;
  std::optional<double> MinimumPercent;
};
// A comma-separated list ("Ar,O:0.1,N").  Throws a usage error for an empty
// entry, a symbol of the wrong form, or a minimum that is not a number from
// 0 to 100.
std::vector<ComponentChoice> ParseComponents(std::string_view text);

// A number option's value: finite, at least `minimum` (and above it when
// `strictlyAbove`).  Throws a usage error naming the option.
double ParseNumberOption(std::string_view option, std::string_view text, double minimum, bool strictlyAbove);

}  // namespace kalvo::tool
