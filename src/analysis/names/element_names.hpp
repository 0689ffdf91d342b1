// Elements as a chemist names them: by symbol, atomic number or name, with
// the IUPAC spelling shown and the common variants accepted.  The symbols
// and numbers are the library's periodic table; only the names people see
// differ from the texts the table keeps for its hosts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/outcome.hpp"
#include "symbols/symbol_code.hpp"

namespace kalvo::analysis {

struct Element {
  std::uint16_t Number = 0;
  std::string Symbol;  // "Fe", "H"
  std::string Name;    // IUPAC spelling, lower case: "iron", "aluminium"
};

// The elements of the table: atomic numbers 1 to ElementCount().
std::uint16_t ElementCount();

std::optional<Element> ElementOfNumber(std::uint16_t number);
// One or two letters, letter case ignored ("fe", "FE").
std::optional<Element> ElementOfSymbol(std::string_view symbol);
// The element of an isotope record's symbol code (one-letter symbols in
// text form, letter high).
std::optional<Element> ElementOfRecordCode(SymbolCode code);
// A name, letter case ignored: the IUPAC name, a common variant
// ("aluminum", "cesium", "sulphur") or the table's own text.
std::optional<Element> ElementOfName(std::string_view name);

// A symbol, an atomic number or a name.
Outcome<Element> FindElement(std::string_view text);

}  // namespace kalvo::analysis
