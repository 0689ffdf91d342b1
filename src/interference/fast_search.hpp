// The interference search as the library runs it: the results of trying
// every ordered combination in the order of trial, bit for bit and in the
// same order, found by visiting only the combinations that can reach the
// window and the minimum abundance.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "interference/interference_item.hpp"
#include "interference/search_window.hpp"

namespace kalvo {

// What one search did, for measuring it.
struct SearchCounters {
  // Ordered combinations whose mass and abundance were computed.
  std::uint64_t CandidatesBuilt = 0;
};

// A retained combination before its formula is formed: the indices of its
// components in the order of its formula, and that ordering's mass and
// abundance.
struct FoundCombination {
  std::array<std::size_t, kMaxDepth> Components{};
  std::size_t Depth = 0;
  double Mass = 0.0;
  double Abundance = 1.0;
};

// The combinations of `components` that a search in `window` retains (see
// SearchCombinations), one for each multiset, in no particular order.
std::vector<FoundCombination> FindCombinations(std::span<const InterferenceComponent> components,
                                               const SearchWindow& window, SearchCounters& counters);

// Whether `a` is retained before `b` in the order of trial (see
// search_window.hpp): by depth, then by digits from the last to the first.
bool EarlierInTrial(const FoundCombination& a, const FoundCombination& b);

// The positions of `found` in the order of trial, by counting sorts, so
// that the work grows with the results and the components.
std::vector<std::size_t> OrderOfTrial(const std::vector<FoundCombination>& found, std::size_t componentCount);

// The texts of the components, each formed once, when it is first needed.
class ComponentTexts {
 public:
  explicit ComponentTexts(std::span<const InterferenceComponent> components);
  // The length of a combination's formula.
  std::size_t LengthOf(const FoundCombination& combination);
  // Writes a combination's formula at `out` and returns its end.
  WChar* Write(const FoundCombination& combination, WChar* out);

 private:
  WStringView Of(std::size_t index);

  std::span<const InterferenceComponent> Components_;
  std::vector<WChar> Units_;           // kComponentTextRoom units a component
  std::vector<std::uint8_t> Lengths_;  // 0: not formed yet
};

// Makes `item` the result of a combination, with `formula` as its formula.
void FillCombination(InterferenceItem& item, const FoundCombination& combination,
                     std::span<const InterferenceComponent> components, WStringView formula);

// The retained combinations of `components` in `window`, in the order of
// retention.  Each multiset of components is considered once; of its
// orderings, the first in the order of trial that passes the tests is
// retained, with the formula, mass and abundance of that ordering.
InterferenceResults SearchCombinations(std::span<const InterferenceComponent> components, const SearchWindow& window);
InterferenceResults SearchCombinations(std::span<const InterferenceComponent> components, const SearchWindow& window,
                                       SearchCounters& counters);

}  // namespace kalvo
