// Elements by symbol, atomic number or name, answered by the library's
// periodic table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvo::tool {

struct ElementIdentity {
  std::uint16_t Number = 0;
  std::string Symbol;  // as the table writes it: "Fe", "H"
  std::string Name;
};

// The number of elements in the library's table (entry 0 is a placeholder
// and not counted).
std::uint16_t ElementCount();

// The element of an atomic number 1..ElementCount().
std::optional<ElementIdentity> ElementOfNumber(std::uint16_t number);

// The element a symbol names, letter case ignored ("fe", "FE").
std::optional<ElementIdentity> ElementOfSymbol(std::string_view symbol);

// The element of a symbol, an atomic number or an English name.  Throws a
// usage error naming the text when none matches.
ElementIdentity FindElement(std::string_view text);

// As ElementOfSymbol, but throws a usage error naming the text ("unknown
// element symbol 'Xx'") when it names no element.
ElementIdentity RequireElementSymbol(std::string_view symbol);

}  // namespace kalvo::tool
