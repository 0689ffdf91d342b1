#include "interference/reference_search.hpp"

#include <array>

namespace kalvo {
namespace {

bool Accepts(const SearchWindow& window, const InterferenceItem& candidate) {
  return !(window.LowMass > candidate.Mass) && !(window.HighMass < candidate.Mass) &&
         !(window.MinAbundance > candidate.Abundance);
}

bool IsDuplicate(const std::vector<InterferenceItem>& retained, const InterferenceItem& candidate) {
  for (const InterferenceItem& item : retained) {
    if (KeyOf(item) == KeyOf(candidate)) return true;
  }
  return false;
}

}  // namespace

CombinationKey KeyOf(const InterferenceItem& item) {
  CombinationKey key;
  // Each member is put in its place as it comes: the members stay sorted.
  for (std::size_t k = 0; k < static_cast<std::size_t>(item.IsotopeCount) && k < key.Members.size(); ++k) {
    std::size_t place = k;
    const ComponentIdentity identity = IdentityOf(item.Components[k]);
    for (; place > 0 && identity < key.Members[place - 1]; --place) key.Members[place] = key.Members[place - 1];
    key.Members[place] = identity;
    ++key.Count;
  }
  return key;
}

std::vector<InterferenceItem> ReferenceCombinations(std::span<const InterferenceComponent> components,
                                                    const SearchWindow& window) {
  std::vector<InterferenceItem> retained;
  const std::size_t n = components.size();
  if (n == 0) return retained;
  std::array<std::size_t, kMaxDepth> digits{};
  for (int depth = 1; depth <= kMaxDepth; ++depth) {
    digits.fill(0);
    for (;;) {
      InterferenceItem candidate;
      for (int k = 0; k < depth; ++k) {
        const InterferenceComponent& component = components[digits[static_cast<std::size_t>(k)]];
        candidate.Formula += ComponentText(component);
        AddToCandidate(candidate, component);
      }
      if (Accepts(window, candidate) && !IsDuplicate(retained, candidate)) retained.push_back(std::move(candidate));

      int k = 0;
      for (; k < depth; ++k) {
        if (++digits[static_cast<std::size_t>(k)] < n) break;
        digits[static_cast<std::size_t>(k)] = 0;
      }
      if (k == depth) break;
    }
  }
  return retained;
}

}  // namespace kalvo
