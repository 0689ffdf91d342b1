// The search for combinations of one to three components that lie in a
// mass window and reach a minimum abundance.
#pragma once

#include <span>
#include <vector>

#include "interference/interference_item.hpp"

namespace kalvo {

struct SearchWindow {
  double LowMass = 0.0;       // u, inclusive
  double HighMass = 0.0;      // u, inclusive
  double MinAbundance = 0.0;  // fraction of 1, inclusive
};

inline constexpr int kMaxDepth = 3;

// Tries every ordered combination in the order that decides which of
// several orderings of one multiset of components is retained: depth 1 to
// 3, and at each depth the component indices counted like an odometer
// whose first digit turns fastest.  A candidate is retained when it lies in
// the window, reaches the minimum abundance and holds a multiset of
// components that no earlier retained candidate holds.  Results come in the
// order they were retained.
std::vector<InterferenceItem> ReferenceCombinations(std::span<const InterferenceComponent> components,
                                                    const SearchWindow& window);

}  // namespace kalvo
