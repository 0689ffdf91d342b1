#include "interference/fast_search.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <numeric>
#include <optional>
#include <tuple>

#include "interference/fast_search_bounds.hpp"

namespace kalvo {
namespace {

// One isotope among the components, with the components that stand for
// it.  Components of one isotope with the same abundance compute the same
// mass and abundance in any combination, so of each such group only the
// first in index order, which the order of trial meets first, is tried:
// its representative.
struct Isotope {
  double Mass = 0.0;
  double LargestFraction = 0.0;  // of its representatives
  std::size_t FirstRepresentative = 0;
  std::size_t RepresentativeCount = 0;
};

// The isotopes of a component list in ascending mass, and their
// representatives (component indices), grouped by isotope.
struct Catalogue {
  std::vector<Isotope> Isotopes;
  std::vector<std::size_t> Representatives;
};

Catalogue CatalogueOf(std::span<const InterferenceComponent> components) {
  auto group = [&components](std::size_t i) {
    return std::tuple(IdentityOf(components[i]), std::bit_cast<std::uint64_t>(components[i].Abundance), i);
  };
  std::vector<std::size_t> order(components.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&group](std::size_t a, std::size_t b) { return group(a) < group(b); });

  Catalogue catalogue;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const auto [identity, abundanceBits, index] = group(order[k]);
    const bool newIsotope = k == 0 || IdentityOf(components[order[k - 1]]) != identity;
    if (newIsotope) {
      catalogue.Isotopes.push_back({std::bit_cast<double>(identity.MassBits), 0.0,
                                    catalogue.Representatives.size(), 0});
    } else if (std::bit_cast<std::uint64_t>(components[order[k - 1]].Abundance) == abundanceBits) {
      continue;  // a later component of the same group
    }
    Isotope& isotope = catalogue.Isotopes.back();
    isotope.LargestFraction = std::fmax(isotope.LargestFraction, components[index].Abundance / 100.0);
    ++isotope.RepresentativeCount;
    catalogue.Representatives.push_back(index);
  }
  // A total order, so that masses that are not numbers cannot upset the
  // sort; for the finite masses that the bounds work on it is the order of
  // values.
  std::sort(catalogue.Isotopes.begin(), catalogue.Isotopes.end(), [](const Isotope& a, const Isotope& b) {
    const std::strong_ordering byMass = std::strong_order(a.Mass, b.Mass);
    return byMass != 0 ? byMass < 0 : a.FirstRepresentative < b.FirstRepresentative;
  });
  return catalogue;
}

using Digits = std::array<std::size_t, kMaxDepth>;

// Whether digits `a` come before digits `b` in the order of trial at one
// depth: the last digit turns slowest.
bool EarlierInTrial(const Digits& a, const Digits& b, int depth) {
  for (int k = depth - 1; k >= 0; --k) {
    const auto i = static_cast<std::size_t>(k);
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// A retained combination before its text is formed.
struct Retained {
  int Depth = 0;
  Digits Components{};  // component indices in digit order
  double Mass = 0.0;
  double Abundance = 0.0;
};

bool RetainedEarlier(const Retained& a, const Retained& b) {
  if (a.Depth != b.Depth) return a.Depth < b.Depth;
  return EarlierInTrial(a.Components, b.Components, a.Depth);
}

class Search {
 public:
  Search(std::span<const InterferenceComponent> components, const SearchWindow& window, SearchCounters& counters)
      : Components_(components),
        Window_(window),
        Counters_(counters),
        Catalogue_(CatalogueOf(components)),
        Masses_(MassesOf(Catalogue_)),
        MassBounds_(Masses_, window),
        AbundanceBounds_(FractionsOf(components, Catalogue_), window.MinAbundance) {}

  std::vector<InterferenceItem> Run() {
    if (!Masses_.empty()) {
      SearchSingles();
      SearchPairs();
      SearchTriples();
    }
    std::sort(Retained_.begin(), Retained_.end(), RetainedEarlier);
    return Items();
  }

 private:
  static std::vector<double> MassesOf(const Catalogue& catalogue) {
    std::vector<double> masses;
    masses.reserve(catalogue.Isotopes.size());
    for (const Isotope& isotope : catalogue.Isotopes) masses.push_back(isotope.Mass);
    return masses;
  }

  static std::vector<double> FractionsOf(std::span<const InterferenceComponent> components,
                                         const Catalogue& catalogue) {
    std::vector<double> fractions;
    fractions.reserve(catalogue.Representatives.size());
    for (std::size_t index : catalogue.Representatives) fractions.push_back(components[index].Abundance / 100.0);
    return fractions;
  }

  double Fraction(std::size_t isotope) const { return Catalogue_.Isotopes[isotope].LargestFraction; }

  // The first isotope at or after `from` whose estimate is not below the
  // window; estimates grow with the isotope's mass.
  template <typename Estimate>
  std::size_t FirstNotBelow(std::size_t from, Estimate estimate) const {
    const auto begin = Masses_.begin() + static_cast<std::ptrdiff_t>(from);
    const auto found = std::partition_point(begin, Masses_.end(),
                                            [&](double mass) { return MassBounds_.Below(estimate(mass)); });
    return static_cast<std::size_t>(found - Masses_.begin());
  }

  void SearchSingles() {
    for (std::size_t p = FirstNotBelow(0, [](double m) { return m; });
         p < Masses_.size() && !MassBounds_.Above(Masses_[p]); ++p) {
      if (AbundanceBounds_.Reachable(Fraction(p))) TryMultiset({p, 0, 0}, 1);
    }
  }

  void SearchPairs() {
    const double largest = AbundanceBounds_.Largest();
    for (std::size_t p = 0; p < Masses_.size(); ++p) {
      const double mp = Masses_[p];
      if (MassBounds_.Above(mp + mp)) break;
      if (!AbundanceBounds_.Reachable(Fraction(p) * largest)) continue;
      for (std::size_t q = FirstNotBelow(p, [mp](double m) { return mp + m; });
           q < Masses_.size() && !MassBounds_.Above(mp + Masses_[q]); ++q) {
        if (AbundanceBounds_.Reachable(Fraction(p) * Fraction(q))) TryMultiset({p, q, 0}, 2);
      }
    }
  }

  void SearchTriples() {
    const double largest = AbundanceBounds_.Largest();
    const double heaviest = Masses_.back();
    for (std::size_t p = 0; p < Masses_.size(); ++p) {
      const double mp = Masses_[p];
      if (MassBounds_.Above(mp + mp + mp)) break;
      if (!AbundanceBounds_.Reachable(Fraction(p) * largest * largest)) continue;
      for (std::size_t q = FirstNotBelow(p, [mp, heaviest](double m) { return mp + m + heaviest; });
           q < Masses_.size(); ++q) {
        const double pair = mp + Masses_[q];
        if (MassBounds_.Above(pair + Masses_[q])) break;
        const double pairFraction = Fraction(p) * Fraction(q);
        if (!AbundanceBounds_.Reachable(pairFraction * largest)) continue;
        for (std::size_t r = FirstNotBelow(q, [pair](double m) { return pair + m; });
             r < Masses_.size() && !MassBounds_.Above(pair + Masses_[r]); ++r) {
          if (AbundanceBounds_.Reachable(pairFraction * Fraction(r))) TryMultiset({p, q, r}, 3);
        }
      }
    }
  }

  // Tries every ordering of a multiset of isotopes (given in ascending
  // position) with every choice of representatives, each with the
  // floating-point steps of its own ordering, and retains the first in the
  // order of trial that passes.
  void TryMultiset(Digits isotopes, int depth) {
    const auto end = isotopes.begin() + depth;
    std::optional<Retained> first;
    do {
      Digits choice{};
      for (;;) {
        Retained candidate{depth, {}, 0.0, 1.0};
        for (int k = 0; k < depth; ++k) {
          const auto i = static_cast<std::size_t>(k);
          const Isotope& isotope = Catalogue_.Isotopes[isotopes[i]];
          const std::size_t index = Catalogue_.Representatives[isotope.FirstRepresentative + choice[i]];
          const InterferenceComponent& component = Components_[index];
          candidate.Components[i] = index;
          candidate.Mass = candidate.Mass + component.Mass;
          candidate.Abundance = component.Abundance / 100.0 * candidate.Abundance;
        }
        ++Counters_.CandidatesBuilt;
        if (Passes(candidate) && (!first || EarlierInTrial(candidate.Components, first->Components, depth))) {
          first = candidate;
        }
        if (!NextChoice(choice, isotopes, depth)) break;
      }
    } while (std::next_permutation(isotopes.begin(), end));
    if (first) Retained_.push_back(*first);
  }

  // Advances the choice of representatives like an odometer; false after
  // the last choice.
  bool NextChoice(Digits& choice, const Digits& isotopes, int depth) const {
    for (int k = 0; k < depth; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (++choice[i] < Catalogue_.Isotopes[isotopes[i]].RepresentativeCount) return true;
      choice[i] = 0;
    }
    return false;
  }

  bool Passes(const Retained& candidate) const {
    return !(Window_.LowMass > candidate.Mass) && !(Window_.HighMass < candidate.Mass) &&
           !(Window_.MinAbundance > candidate.Abundance);
  }

  // The results, with their texts formed now that they are known; each
  // component's text is formed once.
  std::vector<InterferenceItem> Items() const {
    std::vector<std::optional<WString>> texts(Components_.size());
    std::vector<InterferenceItem> items;
    items.reserve(Retained_.size());
    for (const Retained& retained : Retained_) {
      InterferenceItem& item = items.emplace_back();
      for (int k = 0; k < retained.Depth; ++k) {
        const std::size_t index = retained.Components[static_cast<std::size_t>(k)];
        std::optional<WString>& text = texts[index];
        if (!text) text = ComponentText(Components_[index]);
        item.Formula += *text;
        item.Key.Add(IdentityOf(Components_[index]));
      }
      item.Mass = retained.Mass;
      item.Abundance = retained.Abundance;
      item.IsotopeCount = retained.Depth;
    }
    return items;
  }

  std::span<const InterferenceComponent> Components_;
  SearchWindow Window_;
  SearchCounters& Counters_;
  Catalogue Catalogue_;
  std::vector<double> Masses_;  // of the isotopes, ascending
  MassBounds MassBounds_;
  AbundanceBounds AbundanceBounds_;
  std::vector<Retained> Retained_;
};

}  // namespace

std::vector<InterferenceItem> SearchCombinations(std::span<const InterferenceComponent> components,
                                                 const SearchWindow& window, SearchCounters& counters) {
  return Search(components, window, counters).Run();
}

std::vector<InterferenceItem> SearchCombinations(std::span<const InterferenceComponent> components,
                                                 const SearchWindow& window) {
  SearchCounters counters;
  return SearchCombinations(components, window, counters);
}

}  // namespace kalvo
