#include "analysis/interferences/library_naming.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {
namespace {

using Digits = std::array<std::uint32_t, kMaxDepth>;

// Whether `a` is tried before `b` at one depth: the last digit turns
// slowest.
bool EarlierDigits(const Digits& a, const Digits& b, std::size_t depth) {
  for (std::size_t k = depth; k-- > 0;) {
    if (a[k] != b[k]) return a[k] < b[k];
  }
  return false;
}

// Sorts the first `size` (at most kMaxDepth) by insertion.
template <typename T>
void SortFew(std::array<T, kMaxDepth>& values, std::size_t size) {
  for (std::size_t i = 1; i < size && i < values.size(); ++i) {
    for (std::size_t j = i; j > 0 && values[j] < values[j - 1]; --j) std::swap(values[j], values[j - 1]);
  }
}

}  // namespace

LibraryComponents::LibraryComponents(const std::vector<ComponentChoice>& components,
                                     const std::vector<std::vector<IsotopeFacts>>& listed,
                                     const std::vector<std::vector<IsotopeFacts>>& layerIsotopes) {
  for (std::size_t e = 0; e < components.size() && e < listed.size(); ++e) {
    const ComponentChoice& choice = components[e];
    const SymbolCode name = SymbolFromText(DecodeUtf8(choice.Of.Symbol).c_str());
    for (const IsotopeFacts& isotope : listed[e]) {
      Components_.push_back({{name, isotope.Mass, isotope.AbundancePercent, 1.0},
                             choice.MinimumPercent,
                             std::bit_cast<std::uint64_t>(isotope.Mass)});
    }
  }
  // The components by isotope, to find those of each of the layer's.
  std::vector<std::pair<ComponentIdentity, std::uint32_t>> byIdentity;
  byIdentity.reserve(Components_.size());
  for (std::size_t i = 0; i < Components_.size(); ++i) {
    byIdentity.emplace_back(IdentityOf(Components_[i].Of), static_cast<std::uint32_t>(i));
  }
  std::sort(byIdentity.begin(), byIdentity.end());
  OfIsotope_.resize(layerIsotopes.size());
  LayerKeys_.resize(layerIsotopes.size());
  for (std::size_t e = 0; e < layerIsotopes.size() && e < components.size(); ++e) {
    const SymbolCode name = SymbolFromText(DecodeUtf8(components[e].Of.Symbol).c_str());
    for (const IsotopeFacts& isotope : layerIsotopes[e]) {
      const ComponentIdentity identity = IdentityOf({name, isotope.Mass, 0.0, 1.0});
      std::vector<std::uint32_t>& found = OfIsotope_[e].emplace_back();
      auto at = std::lower_bound(byIdentity.begin(), byIdentity.end(), std::pair{identity, std::uint32_t{0}});
      for (; at != byIdentity.end() && at->first == identity; ++at) found.push_back(at->second);
      LayerKeys_[e].emplace_back(FoldSymbol(isotope.Code), std::bit_cast<std::uint64_t>(isotope.Mass));
    }
  }
}

std::optional<LibraryNaming> LibraryComponents::Naming(const Combination& combination, const SearchWindow& window,
                                                       double thresholdPercent) const {
  if (combination.Charge != 1 || combination.AtomCount < 1 || combination.AtomCount > kMaxDepth) return std::nullopt;
  const auto depth = static_cast<std::size_t>(combination.AtomCount);

  // Each atom's components in this window, as the library derives them.
  std::array<const std::vector<std::uint32_t>*, kMaxDepth> ofAtom{};
  std::array<std::pair<SymbolCode, std::uint64_t>, kMaxDepth> layerKey{};
  const auto picked = [&](std::uint32_t index) {
    const Component& component = Components_[index];
    const double minimum = component.MinimumPercent.value_or(thresholdPercent);
    return component.Of.Mass <= window.HighMass && minimum <= component.Of.Abundance;
  };
  for (std::size_t k = 0; k < depth; ++k) {
    const Atom& atom = combination.Atoms[k];
    if (atom.Element >= OfIsotope_.size() || atom.Isotope >= OfIsotope_[atom.Element].size()) return std::nullopt;
    ofAtom[k] = &OfIsotope_[atom.Element][atom.Isotope];
    layerKey[k] = LayerKeys_[atom.Element][atom.Isotope];
    if (std::none_of(ofAtom[k]->begin(), ofAtom[k]->end(), picked)) return std::nullopt;
  }

  // Every ordering of the atoms with every choice of their components
  // (one, unless the list holds an isotope more than once), the first in
  // the order of trial that passes kept.
  std::optional<Digits> first;
  double firstAbundance = 0.0;
  std::array<std::size_t, kMaxDepth> places{0, 1, 2};
  Digits digits{};
  const auto place = [&](const auto& self, std::size_t k, double mass, double abundance) -> void {
    // k never passes depth, which is at most kMaxDepth; said in full so
    // that the compiler sees the arrays' bounds kept.
    if (k >= depth || k >= kMaxDepth) {
      if (window.LowMass > mass || window.HighMass < mass || window.MinAbundance > abundance) return;
      if (!first || EarlierDigits(digits, *first, depth)) {
        first = digits;
        firstAbundance = abundance;
      }
      return;
    }
    for (std::uint32_t index : *ofAtom[places[k]]) {
      if (!picked(index)) continue;
      digits[k] = index;
      const InterferenceComponent& component = Components_[index].Of;
      double nextMass = mass;
      double nextAbundance = abundance;
      AccumulateComponent(nextMass, nextAbundance, component.Mass, FractionOf(component));
      self(self, k + 1, nextMass, nextAbundance);
    }
  };
  do {
    place(place, 0, 0.0, 1.0);
  } while (std::next_permutation(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(depth)));
  if (!first) return std::nullopt;

  // The search's item for this multiset; the row's only where it names the
  // same isotopes as the row's atoms are written (symbol and mass bits).
  std::array<std::pair<SymbolCode, std::uint64_t>, kMaxDepth> itemKey{};
  for (std::size_t k = 0; k < depth; ++k) {
    itemKey[k] = {FoldSymbol(Components_[(*first)[k]].Of.Name), Components_[(*first)[k]].RawMassBits};
  }
  SortFew(itemKey, depth);
  SortFew(layerKey, depth);
  if (!std::equal(itemKey.begin(), itemKey.begin() + static_cast<std::ptrdiff_t>(depth), layerKey.begin())) {
    return std::nullopt;
  }
  WString text;
  WChar unit[kComponentTextRoom];
  for (std::size_t k = 0; k < depth; ++k) text.append(unit, WriteComponentText(Components_[(*first)[k]].Of, unit));
  return LibraryNaming{EncodeUtf8(text), firstAbundance};
}

}  // namespace kalvo::analysis
