#include "interference/interference_search.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "interference/component_entries.hpp"
#include "interference/fast_search.hpp"
#include "interference/interference_file.hpp"

namespace kalvo {

SearchWindow WindowAround(double mass, double threshold) {
  return {mass - kWindowHalfWidth, mass + kWindowHalfWidth, threshold / 100.0};
}

InterferenceSearch SearchInterferences(const InterferenceSetup& setup, const ElementList& isotopes, double mass,
                                       double threshold) {
  InterferenceSearch search;
  if (std::isnan(mass) || std::isnan(threshold)) return search;
  search.Window = WindowAround(mass, threshold);
  search.Components = DeriveComponents(setup.Entries, isotopes, search.Window.HighMass, threshold);
  // Without components there is nothing to search, not even the file.
  if (search.Components.empty()) return search;
  const SearchWindow& window = search.Window;
  if (setup.InterferencePath) {
    search.Items = ReadIntfFile(*setup.InterferencePath, window.LowMass, window.HighMass, window.MinAbundance);
  }
  std::vector<InterferenceItem> combinations = SearchCombinations(search.Components, window);
  search.Items.insert(search.Items.end(), std::make_move_iterator(combinations.begin()),
                      std::make_move_iterator(combinations.end()));
  std::stable_sort(search.Items.begin(), search.Items.end(), CompareByMass);
  return search;
}

}  // namespace kalvo
