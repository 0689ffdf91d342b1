// The interference file: lines of mass, abundance (percent) and formula, in
// ascending mass.  ("Intf" abbreviates "interference", as the settings key
// IntfLibrname does.)
#pragma once

#include <optional>
#include <vector>

#include "common/wide_text.hpp"
#include "interference/interference_item.hpp"

namespace kalvo {

// A line is read in pieces of at most this many characters, its line end
// included; the rest of a longer line is read as a line of its own.
inline constexpr std::size_t kLinePieceRoom = 253;

// The entries of the file within [low, high] whose abundance (as a
// fraction) reaches `minAbundance`, in file order.  Reading ends at the
// first line above `high`.  A file that does not open gives none.
std::vector<InterferenceItem> ReadIntfFile(WStringView path, double low, double high, double minAbundance);

// One piece of the file as the reader meets it, for checking a file.
struct IntfPiece {
  std::size_t Line = 0;         // from 1: the line the piece belongs to
  bool StartsLine = true;       // false for the rest of a line longer than a piece
  std::optional<double> Mass;   // the first field, where it reads as a number
  bool IsEntry = false;         // mass, abundance and formula all read
};

// Every piece of the file in order; none when the file does not open.
std::optional<std::vector<IntfPiece>> ReadIntfPieces(WStringView path);

}  // namespace kalvo
