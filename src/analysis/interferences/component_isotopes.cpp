#include "analysis/interferences/component_isotopes.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "analysis/names/atomic_numbers.hpp"
#include "analysis/names/plasma_atoms.hpp"

namespace kalvo::analysis {

ComponentIsotopes IsotopesOfComponents(const ElementData& data, const std::vector<ComponentChoice>& components) {
  ComponentIsotopes result;
  result.Facts.reserve(components.size());
  result.Elements.reserve(components.size());
  std::vector<std::vector<IsotopeFacts>> listed;
  listed.reserve(components.size());
  for (const ComponentChoice& component : components) {
    std::vector<IsotopeFacts> isotopes = listed.emplace_back(data.IsotopesOf(component.Of));
    std::erase_if(isotopes, [](const IsotopeFacts& i) { return !std::isfinite(i.Mass); });
    std::stable_sort(isotopes.begin(), isotopes.end(),
                     [](const IsotopeFacts& a, const IsotopeFacts& b) { return a.Mass < b.Mass; });
    // An isotope the file lists twice counts once, as first listed.
    const auto same = [](const IsotopeFacts& a, const IsotopeFacts& b) {
      return std::bit_cast<std::uint64_t>(a.Mass) == std::bit_cast<std::uint64_t>(b.Mass);
    };
    isotopes.erase(std::unique(isotopes.begin(), isotopes.end(), same), isotopes.end());
    if (component.MinimumPercent) {
      std::erase_if(isotopes,
                    [&](const IsotopeFacts& i) { return !(*component.MinimumPercent <= i.AbundancePercent); });
    }
    SearchElement element;
    // The plasma's own atoms form no doubly charged ions worth a row.
    element.FormsDoublyCharged = !IsPlasmaAtom(component.Of.Number);
    element.DoublyChargedPartner = component.Of.Number == kArgon || component.Of.Number == kOxygen;
    for (const IsotopeFacts& isotope : isotopes) {
      element.Masses.push_back(isotope.Mass);
      element.Fractions.push_back(isotope.AbundancePercent / 100.0);
    }
    result.Elements.push_back(std::move(element));
    result.Facts.push_back(std::move(isotopes));
  }
  result.Library = LibraryComponents(components, listed, result.Facts);
  return result;
}

}  // namespace kalvo::analysis
