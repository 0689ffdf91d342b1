// The straightforward interference search, kept as the reference that the
// library's search must match in every result.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "interference/interference_item.hpp"
#include "interference/search_window.hpp"

namespace kalvo {

// The multiset of a combination's components, kept sorted: two
// combinations are duplicates when their keys are equal.
struct CombinationKey {
  std::array<ComponentIdentity, kMaxDepth> Members{};
  std::int32_t Count = 0;
  bool operator==(const CombinationKey&) const = default;
};

CombinationKey KeyOf(const InterferenceItem& item);

// Tries every ordered combination in the order of trial (see
// search_window.hpp), building each candidate's formula, mass and
// abundance, and compares each candidate that passes the window and
// abundance tests with every one retained before it.  Results come in the
// order they were retained.
InterferenceResults ReferenceCombinations(std::span<const InterferenceComponent> components,
                                          const SearchWindow& window);

}  // namespace kalvo
