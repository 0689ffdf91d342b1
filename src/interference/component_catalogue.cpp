#include "interference/component_catalogue.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <numeric>
#include <tuple>

namespace kalvo {

ComponentCatalogue::ComponentCatalogue(std::span<const InterferenceComponent> components) {
  const std::size_t n = components.size();
  Identities.reserve(n);
  Fractions.reserve(n);
  for (const InterferenceComponent& component : components) {
    Identities.push_back(IdentityOf(component));
    Fractions.push_back(FractionOf(component));
  }

  // Components by isotope, then abundance, then index: each group's first
  // is its representative.
  auto groupOf = [&](std::size_t i) {
    return std::tuple(Identities[i], std::bit_cast<std::uint64_t>(components[i].Abundance), i);
  };
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return groupOf(a) < groupOf(b); });

  struct Isotope {
    double Mass;
    std::size_t First;  // into `grouped`
    std::size_t Count;
  };
  std::vector<Isotope> isotopes;
  std::vector<std::size_t> grouped;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = order[k];
    if (k == 0 || Identities[order[k - 1]] != Identities[i]) {
      isotopes.push_back({std::bit_cast<double>(Identities[i].MassBits), grouped.size(), 0});
    } else if (std::bit_cast<std::uint64_t>(components[order[k - 1]].Abundance) ==
               std::bit_cast<std::uint64_t>(components[i].Abundance)) {
      continue;  // not the first of its group
    }
    grouped.push_back(i);
    ++isotopes.back().Count;
  }
  std::sort(isotopes.begin(), isotopes.end(), [](const Isotope& a, const Isotope& b) {
    const std::strong_ordering byMass = std::strong_order(a.Mass, b.Mass);
    return byMass != 0 ? byMass < 0 : a.First < b.First;
  });

  Masses.reserve(isotopes.size());
  LargestFractions.reserve(isotopes.size());
  FirstRepresentative.reserve(isotopes.size() + 1);
  Representatives.reserve(grouped.size());
  for (const Isotope& isotope : isotopes) {
    Masses.push_back(isotope.Mass);
    FirstRepresentative.push_back(Representatives.size());
    double largest = 0.0;
    for (std::size_t k = isotope.First; k < isotope.First + isotope.Count; ++k) {
      Representatives.push_back(grouped[k]);
      largest = std::fmax(largest, Fractions[grouped[k]]);
    }
    LargestFractions.push_back(largest);
  }
  FirstRepresentative.push_back(Representatives.size());
}

std::vector<double> ComponentCatalogue::RepresentativeFractions() const {
  std::vector<double> fractions;
  fractions.reserve(Representatives.size());
  for (std::size_t index : Representatives) fractions.push_back(Fractions[index]);
  return fractions;
}

}  // namespace kalvo
