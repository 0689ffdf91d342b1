// The interference file: lines of mass, abundance (percent) and formula, in
// ascending mass.
#pragma once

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

}  // namespace kalvo
