// The library's interference search.  It hands out exactly what trying
// every ordered combination in the order of trial would (see
// search_window.hpp), bit for bit, while computing only the combinations
// that can pass.  The pipeline:
//
// 1. Isotopes by mass.  The catalogue groups the components by isotope
//    (folded symbol and exact mass) and sorts the isotopes by mass.  Of the
//    components of one isotope with equal abundance only the first by index
//    is tried, its representative: the others give the same mass and
//    abundance in any combination and would only be duplicates.
// 2. Windows by partition points and two pointers.  Singles and the second
//    isotope of a pair start at a partition point over the sorted masses;
//    for triples, as the second isotope grows, the range of third isotopes
//    that can reach the window only moves down, so its two ends are walked.
//    Masses are compared against MassBounds, the window widened by a margin
//    (below), never against the window itself.
// 3. Abundance pruning.  A combination is skipped when even the largest
//    fractions of its isotopes cannot reach the minimum abundance
//    (AbundanceBounds, with a margin too).
// 4. Representatives and orderings.  For a multiset of isotopes that
//    survives, every choice of representatives and every ordering of them
//    is computed in its own floating-point steps (AccumulateComponent, as
//    the reference does); the first ordering in the order of trial that
//    passes the exact window and abundance tests is the multiset's result.
// 5. Back to the order of trial.  Results are found by isotope, not in the
//    order of trial; a stable counting sort per digit (the fastest digit
//    first, the depth last) puts them back in it without comparisons.  A
//    search of the library needs that order only among equal masses, and
//    compares by it there (EarlierInTrial, in interference_search.cpp).
//
// Why the margins keep it exact.  A sum of up to three masses computed in
// one order differs from the exact sum by at most two roundings of at most
// 2^-53 of a partial sum each, so any two orderings (or an ordering and the
// estimate) differ by less than 2^-50 of S, the sum of the masses' sizes.
// MassBounds widens the window by 2^-40 of a scale that is at least 3 times
// the largest mass (so at least S) and at least the size of either bound:
// an estimate beyond that margin leaves every ordering beyond the window by
// more than 2^-40 - 2^-50 of the scale.  Products of up to three fractions
// likewise round by at most two relative steps of 2^-53, and rounding is
// monotonic, so the product of the largest fractions times (1 + 2^-40),
// plus an absolute 1e-300 for products that reach the subnormal range,
// bounds every ordering's product.  Masses or fractions that are not finite
// or so large that sums could overflow switch the bounds off, and every
// candidate is tried.  A change to the steps of a candidate's mass or
// abundance must go into AccumulateComponent, which the reference uses too;
// a change to the bounds must keep these inequalities.
#include "interference/fast_search.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

#include "interference/component_catalogue.hpp"
#include "interference/fast_search_bounds.hpp"

namespace kalvo {
namespace {

using Digits = std::array<std::size_t, kMaxDepth>;

// Sorts the first `size` entries (at most kMaxDepth).
template <typename T>
void SortFew(std::array<T, kMaxDepth>& values, std::size_t size) {
  for (std::size_t i = 1; i < size; ++i) {
    for (std::size_t j = i; j > 0 && values[j] < values[j - 1]; --j) std::swap(values[j], values[j - 1]);
  }
}

// Whether digits `a` come before digits `b` in the order of trial at one
// depth: the last digit turns slowest.
bool EarlierDigits(const Digits& a, const Digits& b, std::size_t depth) {
  for (std::size_t k = depth; k-- > 0;) {
    if (a[k] != b[k]) return a[k] < b[k];
  }
  return false;
}

using Retained = FoundCombination;

class Search {
 public:
  Search(std::span<const InterferenceComponent> components, const SearchWindow& window, SearchCounters& counters)
      : Components_(components),
        Window_(window),
        Counters_(counters),
        Catalogue_(components),
        MassBounds_(Catalogue_.Masses, window),
        AbundanceBounds_(Catalogue_.RepresentativeFractions(), window.MinAbundance) {}

  std::vector<FoundCombination> Run() && {
    if (Catalogue_.IsotopeCount() != 0) {
      SearchSingles();
      SearchPairs();
      SearchTriples();
    }
    return std::move(Retained_);
  }

 private:
  double Mass(std::size_t isotope) const { return Catalogue_.Masses[isotope]; }
  double Fraction(std::size_t isotope) const { return Catalogue_.LargestFractions[isotope]; }

  // The first isotope at or after `from` whose estimate is not below the
  // window; estimates grow with the isotope's mass.
  template <typename Estimate>
  std::size_t FirstNotBelow(std::size_t from, Estimate estimate) const {
    const std::vector<double>& masses = Catalogue_.Masses;
    const auto found = std::partition_point(masses.begin() + static_cast<std::ptrdiff_t>(from), masses.end(),
                                            [&](double mass) { return MassBounds_.Below(estimate(mass)); });
    return static_cast<std::size_t>(found - masses.begin());
  }

  void SearchSingles() {
    for (std::size_t p = FirstNotBelow(0, [](double m) { return m; });
         p < Catalogue_.IsotopeCount() && !MassBounds_.Above(Mass(p)); ++p) {
      if (AbundanceBounds_.Reachable(Fraction(p))) TryMultiset(Digits{p, 0, 0}, 1);
    }
  }

  void SearchPairs() {
    const std::size_t count = Catalogue_.IsotopeCount();
    const double largest = AbundanceBounds_.Largest();
    for (std::size_t p = 0; p < count; ++p) {
      const double mp = Mass(p);
      if (MassBounds_.Above(mp + mp)) break;
      if (!AbundanceBounds_.Reachable(Fraction(p) * largest)) continue;
      for (std::size_t q = FirstNotBelow(p, [mp](double m) { return mp + m; });
           q < count && !MassBounds_.Above(mp + Mass(q)); ++q) {
        if (AbundanceBounds_.Reachable(Fraction(p) * Fraction(q))) TryMultiset(Digits{p, q, 0}, 2);
      }
    }
  }

  // For a first isotope p, the pairs (p, q) in ascending q; for each, the
  // range of third isotopes r >= q that can reach the window.  As q grows
  // both ends of that range can only move down, so they are walked, not
  // searched.
  void SearchTriples() {
    const std::size_t count = Catalogue_.IsotopeCount();
    const double largest = AbundanceBounds_.Largest();
    const double heaviest = Catalogue_.Masses.back();
    for (std::size_t p = 0; p < count; ++p) {
      const double mp = Mass(p);
      if (MassBounds_.Above(mp + mp + mp)) break;
      if (!AbundanceBounds_.Reachable(Fraction(p) * largest * largest)) continue;
      std::size_t low = count;   // the first r whose sum is not below the window
      std::size_t high = count;  // one past the last r whose sum is not above it
      for (std::size_t q = FirstNotBelow(p, [mp, heaviest](double m) { return mp + m + heaviest; }); q < count; ++q) {
        const double pair = mp + Mass(q);
        if (MassBounds_.Above(pair + Mass(q))) break;
        while (high > q && MassBounds_.Above(pair + Mass(high - 1))) --high;
        while (low > q && !MassBounds_.Below(pair + Mass(low - 1))) --low;
        const double pairFraction = Fraction(p) * Fraction(q);
        if (!AbundanceBounds_.Reachable(pairFraction * largest)) continue;
        for (std::size_t r = std::max(low, q); r < high; ++r) {
          if (AbundanceBounds_.Reachable(pairFraction * Fraction(r))) TryMultiset(Digits{p, q, r}, 3);
        }
      }
    }
  }

  // Retains, of all orderings of a multiset of isotopes (given in
  // ascending position) with every choice of representatives, the first in
  // the order of trial that passes, each ordering computed in its own
  // floating-point steps.  The orderings of one multiset of representatives
  // are tried in the order of trial, so the first that passes is that
  // multiset's answer; with several representatives of an isotope, the
  // answers of all their multisets are compared.
  void TryMultiset(const Digits& isotopes, std::size_t depth) {
    std::optional<Retained> first;
    Digits choice{};
    do {
      if (!Ascending(choice, isotopes, depth)) continue;
      // The last digit turns slowest, so the first ordering tried holds the
      // representatives in descending index order.
      // The orderings are walked as ascending permutations of the chosen
      // indices, each read from its last index to its first.
      Digits ascending{};
      for (std::size_t k = 0; k < depth; ++k) ascending[k] = Catalogue_.Representative(isotopes[k], choice[k]);
      SortFew(ascending, depth);
      do {
        Retained candidate{{}, depth, 0.0, 1.0};
        for (std::size_t k = 0; k < depth; ++k) {
          const std::size_t index = ascending[depth - 1 - k];
          candidate.Components[k] = index;
          AccumulateComponent(candidate.Mass, candidate.Abundance, Components_[index].Mass,
                              Catalogue_.Fractions[index]);
        }
        ++Counters_.CandidatesBuilt;
        if (Passes(candidate)) {
          if (!first || EarlierDigits(candidate.Components, first->Components, depth)) first = candidate;
          break;
        }
      } while (std::next_permutation(ascending.begin(), ascending.begin() + static_cast<std::ptrdiff_t>(depth)));
    } while (NextChoice(choice, isotopes, depth));
    if (first) Retained_.push_back(*first);
  }

  // Whether a choice of representatives names its multiset of them once:
  // for repeats of one isotope, in ascending order.
  static bool Ascending(const Digits& choice, const Digits& isotopes, std::size_t depth) {
    for (std::size_t k = 1; k < depth; ++k) {
      if (isotopes[k] == isotopes[k - 1] && choice[k] < choice[k - 1]) return false;
    }
    return true;
  }

  // Advances the choice of representatives like an odometer; false after
  // the last choice.
  bool NextChoice(Digits& choice, const Digits& isotopes, std::size_t depth) const {
    for (std::size_t k = 0; k < depth; ++k) {
      if (++choice[k] < Catalogue_.RepresentativeCount(isotopes[k])) return true;
      choice[k] = 0;
    }
    return false;
  }

  bool Passes(const Retained& candidate) const {
    return !(Window_.LowMass > candidate.Mass) && !(Window_.HighMass < candidate.Mass) &&
           !(Window_.MinAbundance > candidate.Abundance);
  }

  std::span<const InterferenceComponent> Components_;
  SearchWindow Window_;
  SearchCounters& Counters_;
  ComponentCatalogue Catalogue_;
  MassBounds MassBounds_;
  AbundanceBounds AbundanceBounds_;
  std::vector<Retained> Retained_;
};

}  // namespace

bool EarlierInTrial(const FoundCombination& a, const FoundCombination& b) {
  if (a.Depth != b.Depth) return a.Depth < b.Depth;
  return EarlierDigits(a.Components, b.Components, a.Depth);
}

std::vector<std::size_t> OrderOfTrial(const std::vector<FoundCombination>& found, std::size_t componentCount) {
  std::vector<std::size_t> order(found.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<std::size_t> sorted(found.size());
  std::vector<std::size_t> starts;
  auto sortBy = [&](std::size_t buckets, auto keyOf) {
    starts.assign(buckets + 1, 0);
    for (std::size_t i : order) ++starts[keyOf(found[i]) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (std::size_t i : order) sorted[starts[keyOf(found[i])]++] = i;
    order.swap(sorted);
  };
  for (std::size_t k = 0; k < kMaxDepth; ++k) {
    sortBy(componentCount, [k](const FoundCombination& r) { return k < r.Depth ? r.Components[k] : 0; });
  }
  sortBy(kMaxDepth + 1, [](const FoundCombination& r) { return r.Depth; });
  return order;
}

ComponentTexts::ComponentTexts(std::span<const InterferenceComponent> components)
    : Components_(components), Units_(components.size() * kComponentTextRoom), Lengths_(components.size(), 0) {}

WStringView ComponentTexts::Of(std::size_t index) {
  WChar* const text = Units_.data() + index * kComponentTextRoom;
  if (Lengths_[index] == 0) Lengths_[index] = static_cast<std::uint8_t>(WriteComponentText(Components_[index], text));
  return WStringView(text, Lengths_[index]);
}

std::size_t ComponentTexts::LengthOf(const FoundCombination& combination) {
  std::size_t length = 0;
  for (std::size_t k = 0; k < combination.Depth; ++k) length += Of(combination.Components[k]).size();
  return length;
}

WChar* ComponentTexts::Write(const FoundCombination& combination, WChar* out) {
  for (std::size_t k = 0; k < combination.Depth; ++k) {
    const WStringView text = Of(combination.Components[k]);
    out = std::copy(text.begin(), text.end(), out);
  }
  return out;
}

void FillCombination(InterferenceItem& item, const FoundCombination& combination,
                     std::span<const InterferenceComponent> components, WStringView formula) {
  item.Formula = formula;
  item.Mass = combination.Mass;
  item.Abundance = combination.Abundance;
  for (std::size_t k = 0; k < combination.Depth; ++k) item.Components[k] = &components[combination.Components[k]];
  item.IsotopeCount = static_cast<std::int32_t>(combination.Depth);
}

std::vector<FoundCombination> FindCombinations(std::span<const InterferenceComponent> components,
                                               const SearchWindow& window, SearchCounters& counters) {
  return Search(components, window, counters).Run();
}

InterferenceResults SearchCombinations(std::span<const InterferenceComponent> components, const SearchWindow& window,
                                       SearchCounters& counters) {
  const std::vector<FoundCombination> found = FindCombinations(components, window, counters);
  const std::vector<std::size_t> order = OrderOfTrial(found, components.size());
  ComponentTexts texts(components);
  std::size_t total = 0;
  for (const FoundCombination& combination : found) total += texts.LengthOf(combination);
  InterferenceResults results;
  results.Text = std::make_unique<WChar[]>(total);
  results.Items.resize(order.size());
  WChar* next = results.Text.get();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const FoundCombination& combination = found[order[i]];
    WChar* const start = next;
    next = texts.Write(combination, next);
    FillCombination(results.Items[i], combination, components,
                    WStringView(start, static_cast<std::size_t>(next - start)));
  }
  return results;
}

InterferenceResults SearchCombinations(std::span<const InterferenceComponent> components, const SearchWindow& window) {
  SearchCounters counters;
  return SearchCombinations(components, window, counters);
}

}  // namespace kalvo
