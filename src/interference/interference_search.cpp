#include "interference/interference_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "interference/component_entries.hpp"
#include "interference/fast_search.hpp"
#include "interference/interference_file_cache.hpp"

namespace kalvo {
namespace {

// A result before it is made: its mass, and its position among the file
// entries followed by the combinations.
struct SortKey {
  double Mass;
  std::uint32_t Position;
};

// The order of results: ascending mass; among equal masses the file
// entries first, in file order, then the combinations in the order of
// trial.  This is the order in which a stable sort by mass puts the file
// entries followed by the combinations in the order of trial.
class ResultOrder {
 public:
  ResultOrder(std::size_t fileEntries, const std::vector<FoundCombination>& combinations)
      : FileEntries_(fileEntries), Combinations_(combinations) {}

  bool operator()(const SortKey& a, const SortKey& b) const {
    if (a.Mass < b.Mass) return true;
    if (b.Mass < a.Mass) return false;
    const bool aFile = a.Position < FileEntries_;
    const bool bFile = b.Position < FileEntries_;
    if (aFile || bFile) return aFile && (!bFile || a.Position < b.Position);
    return EarlierInTrial(Combinations_[a.Position - FileEntries_], Combinations_[b.Position - FileEntries_]);
  }

 private:
  std::size_t FileEntries_;
  const std::vector<FoundCombination>& Combinations_;
};

// Sorts keys whose masses are all numbers, in the order `less` gives (a
// total order on such keys).  The keys are spread over as many buckets as
// there are keys by their mass, which a bucket's index only grows with, and
// each bucket is sorted by insertion: masses spread over a window make
// this take time in proportion to the keys.
void SortByMass(std::vector<SortKey>& keys, const ResultOrder& less) {
  const std::size_t n = keys.size();
  if (n < 2) return;
  const auto [lightest, heaviest] =
      std::minmax_element(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return a.Mass < b.Mass; });
  const double low = lightest->Mass;
  const double scale = static_cast<double>(n) / (heaviest->Mass - low);
  if (!std::isfinite(scale) || !(scale > 0.0)) {
    std::sort(keys.begin(), keys.end(), less);
    return;
  }
  auto bucketOf = [&](const SortKey& key) {
    const double place = (key.Mass - low) * scale;
    return place < static_cast<double>(n - 1) ? static_cast<std::size_t>(place) : n - 1;
  };
  std::vector<std::uint32_t> starts(n + 1, 0);
  for (const SortKey& key : keys) ++starts[bucketOf(key) + 1];
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  std::vector<SortKey> spread(n);
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (const SortKey& key : keys) spread[next[bucketOf(key)]++] = key;
  }
  constexpr std::size_t kInsertionLimit = 32;
  for (std::size_t bucket = 0; bucket < n; ++bucket) {
    const auto first = spread.begin() + starts[bucket];
    const auto last = spread.begin() + starts[bucket + 1];
    if (last - first > static_cast<std::ptrdiff_t>(kInsertionLimit)) {
      std::sort(first, last, less);
      continue;
    }
    for (auto at = first + (first != last); at < last; ++at) {
      const SortKey key = *at;
      auto to = at;
      for (; to != first && less(key, *(to - 1)); --to) *to = *(to - 1);
      *to = key;
    }
  }
  keys.swap(spread);
}

// The keys of the results in their order.
std::vector<SortKey> OrderResults(const std::vector<InterferenceItem>& file,
                                  const std::vector<FoundCombination>& combinations, std::size_t componentCount) {
  std::vector<SortKey> keys;
  keys.reserve(file.size() + combinations.size());
  bool numbers = true;
  for (const InterferenceItem& item : file) {
    keys.push_back({item.Mass, static_cast<std::uint32_t>(keys.size())});
    numbers = numbers && !std::isnan(item.Mass);
  }
  if (std::all_of(combinations.begin(), combinations.end(),
                  [](const FoundCombination& c) { return !std::isnan(c.Mass); }) &&
      numbers) {
    for (const FoundCombination& combination : combinations) {
      keys.push_back({combination.Mass, static_cast<std::uint32_t>(keys.size())});
    }
    SortByMass(keys, ResultOrder(file.size(), combinations));
    return keys;
  }
  // With a mass that is not a number "ascending mass" orders nothing
  // fully: the stable sort by mass of the file entries followed by the
  // combinations in the order of trial decides.
  for (std::size_t index : OrderOfTrial(combinations, componentCount)) {
    keys.push_back({combinations[index].Mass, static_cast<std::uint32_t>(file.size() + index)});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return a.Mass < b.Mass; });
  return keys;
}

}  // namespace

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
  std::vector<InterferenceItem> file;
  if (setup.InterferencePath) {
    search.File = IntfEntriesFor(*setup.InterferencePath, window.LowMass, window.HighMass, window.MinAbundance);
    if (search.File) search.File->AppendWithin(window.LowMass, window.HighMass, window.MinAbundance, file);
  }
  SearchCounters counters;
  const std::vector<FoundCombination> combinations = FindCombinations(search.Components, window, counters);

  // The keys are sorted, not the results, which are each made once in
  // their place, with the combinations' formulas in one piece of text.
  const std::vector<SortKey> order = OrderResults(file, combinations, search.Components.size());
  ComponentTexts texts(search.Components);
  std::size_t total = 0;
  for (const FoundCombination& combination : combinations) total += texts.LengthOf(combination);
  search.CombinationText = std::make_unique<WChar[]>(total);
  WChar* next = search.CombinationText.get();
  search.Items.reserve(order.size());
  for (const SortKey& key : order) {
    if (key.Position < file.size()) {
      search.Items.push_back(file[key.Position]);
      continue;
    }
    const FoundCombination& combination = combinations[key.Position - file.size()];
    WChar* const start = next;
    next = texts.Write(combination, next);
    FillCombination(search.Items.emplace_back(), combination, search.Components,
                    WStringView(start, static_cast<std::size_t>(next - start)));
  }
  return search;
}

}  // namespace kalvo
