// The built-in periodic table: atomic numbers 0 to 103, each with its
// symbol code and English name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "symbols/symbol_code.hpp"

namespace kalvo {

struct PeriodicEntry {
  SymbolCode code;  // two-letter symbols high-low, one-letter in table form
  WChar name[16];   // zero-terminated
};

// Number of entries; bounds every lookup.
std::size_t PeriodicTableSize();

// Entry of an atomic number, or null from PeriodicTableSize() on.
const PeriodicEntry* PeriodicEntryOf(std::uint16_t number);

// Atomic number of the first entry 1..103 whose code matches under
// FoldSymbol; 0 when none does.  Entry 0 never takes part.
std::uint16_t AtomicNumberOf(SymbolCode code);

}  // namespace kalvo
