#include "interference/reference_search.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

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
    const ComponentIdentity identity = IdentityOf(*item.Components[k]);
    for (; place > 0 && identity < key.Members[place - 1]; --place) key.Members[place] = key.Members[place - 1];
    key.Members[place] = identity;
    ++key.Count;
  }
  return key;
}

InterferenceResults ReferenceCombinations(std::span<const InterferenceComponent> components,
                                          const SearchWindow& window) {
  InterferenceResults results;
  std::vector<WString> formulas;
  const std::size_t n = components.size();
  std::array<std::size_t, kMaxDepth> digits{};
  for (int depth = 1; depth <= kMaxDepth && n != 0; ++depth) {
    digits.fill(0);
    for (;;) {
      InterferenceItem candidate;
      WString formula;
      for (int k = 0; k < depth; ++k) {
        const InterferenceComponent& component = components[digits[static_cast<std::size_t>(k)]];
        formula += ComponentText(component);
        AddToCandidate(candidate, component);
      }
      if (Accepts(window, candidate) && !IsDuplicate(results.Items, candidate)) {
        results.Items.push_back(candidate);
        formulas.push_back(std::move(formula));
      }

      int k = 0;
      for (; k < depth; ++k) {
        if (++digits[static_cast<std::size_t>(k)] < n) break;
        digits[static_cast<std::size_t>(k)] = 0;
      }
      if (k == depth) break;
    }
  }
  // The formulas in one piece of text, as the results carry them.
  std::size_t total = 0;
  for (const WString& formula : formulas) total += formula.size();
  results.Text = std::make_unique<WChar[]>(total);
  WChar* next = results.Text.get();
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    results.Items[i].Formula = WStringView(next, formulas[i].size());
    next = std::copy(formulas[i].begin(), formulas[i].end(), next);
  }
  return results;
}

}  // namespace kalvo
