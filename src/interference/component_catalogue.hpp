// The components of an interference search grouped by isotope, in
// ascending mass, with the components that stand for each isotope.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "interference/interference_item.hpp"

namespace kalvo {

// Components of one isotope with the same abundance give the same mass and
// abundance in any combination, so of each such group only the first in
// index order, which the order of trial meets first, needs trying: the
// group's representative.  An isotope has one representative unless the
// element list holds it with different abundances.
struct ComponentCatalogue {
  // Per component.
  std::vector<ComponentIdentity> Identities;
  std::vector<double> Fractions;  // abundance / 100, bit for bit as a candidate takes it

  // Per isotope, in ascending mass (a total order, so that masses that are
  // not numbers cannot upset it).
  std::vector<double> Masses;
  std::vector<double> LargestFractions;          // of its representatives
  std::vector<std::size_t> FirstRepresentative;  // one more entry: the end of the last

  // Component indices, grouped by isotope.
  std::vector<std::size_t> Representatives;

  explicit ComponentCatalogue(std::span<const InterferenceComponent> components);

  std::size_t IsotopeCount() const { return Masses.size(); }
  std::size_t RepresentativeCount(std::size_t isotope) const {
    return FirstRepresentative[isotope + 1] - FirstRepresentative[isotope];
  }
  std::size_t Representative(std::size_t isotope, std::size_t choice) const {
    return Representatives[FirstRepresentative[isotope] + choice];
  }
  // The representatives' fractions, for bounds.
  std::vector<double> RepresentativeFractions() const;
};

}  // namespace kalvo
