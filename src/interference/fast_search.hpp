// The interference search as the library runs it: the results of trying
// every ordered combination in the order of trial, bit for bit and in the
// same order, found by visiting only the combinations that can reach the
// window and the minimum abundance.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "interference/search_window.hpp"
#include "interference/interference_item.hpp"

namespace kalvo {

// What one search did, for measuring it.
struct SearchCounters {
  // Ordered combinations whose mass and abundance were computed.
  std::uint64_t CandidatesBuilt = 0;
};

// The retained combinations of `components` in `window`, in the order of
// retention.  Each multiset of components is considered once; of its
// orderings, the first in the order of trial that passes the tests is
// retained, with the formula, mass and abundance of that ordering.
std::vector<InterferenceItem> SearchCombinations(std::span<const InterferenceComponent> components,
                                                 const SearchWindow& window);
std::vector<InterferenceItem> SearchCombinations(std::span<const InterferenceComponent> components,
                                                 const SearchWindow& window, SearchCounters& counters);

}  // namespace kalvo
