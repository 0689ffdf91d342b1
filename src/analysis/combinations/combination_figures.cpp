// The figures of one combination, in the one order of computation that
// the search and any enumeration share.
#include <algorithm>
#include <cmath>

#include "analysis/combinations/combination_search.hpp"

namespace kalvo::analysis {

double OrderingsOf(std::span<const Atom> atoms) {
  // n! / (c1! c2! ...) per element, built one atom at a time: an atom that
  // makes an element's count n and its isotope's count c multiplies by
  // n / c, and each partial value is a whole number (at most 6! = 720).
  std::uint32_t orderings = 1;
  std::uint32_t ofElement = 0;
  std::uint32_t ofIsotope = 0;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const bool sameElement = i > 0 && atoms[i].Element == atoms[i - 1].Element;
    ofElement = sameElement ? ofElement + 1 : 1;
    ofIsotope = sameElement && atoms[i].Isotope == atoms[i - 1].Isotope ? ofIsotope + 1 : 1;
    orderings = orderings * ofElement / ofIsotope;
  }
  return static_cast<double>(orderings);
}

bool Usable(double mass, double fraction) {
  return std::isfinite(mass) && mass >= 0.0 && fraction >= 0.0 && fraction <= 1.0;
}

int AtomLimit(const CombinationQuery& query) {
  return query.MaxAtoms < 1 ? 1 : query.MaxAtoms > kMostAtoms ? kMostAtoms : query.MaxAtoms;
}

bool FormsDoublyChargedPair(const CombinationQuery& query, const Atom& a, const Atom& b) {
  if (a.Element == b.Element) return false;
  const SearchElement& first = query.Elements[a.Element];
  const SearchElement& second = query.Elements[b.Element];
  return (first.FormsDoublyCharged && second.DoublyChargedPartner) ||
         (second.FormsDoublyCharged && first.DoublyChargedPartner);
}

Combination Evaluate(const CombinationQuery& query, std::span<const Atom> atoms, int charge) {
  Combination combination;
  combination.AtomCount = static_cast<int>(atoms.size());
  combination.Charge = charge;
  double mass = 0.0;
  double product = 1.0;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Atom& atom = atoms[i];
    combination.Atoms[i] = atom;
    const SearchElement& element = query.Elements[atom.Element];
    mass = mass + element.Masses[atom.Isotope];
    product = element.Fractions[atom.Isotope] * product;
  }
  combination.Mass = charge == 1 ? mass : mass / static_cast<double>(charge);
  combination.Product = product;
  combination.Orderings = OrderingsOf(atoms);
  combination.Abundance = product * combination.Orderings;
  return combination;
}

bool Retained(const CombinationQuery& query, const Combination& combination) {
  return combination.Mass >= query.LowMass && combination.Mass <= query.HighMass &&
         combination.Abundance >= query.MinAbundance;
}

bool EarlierResult(const Combination& a, const Combination& b) {
  if (a.Mass != b.Mass) return a.Mass < b.Mass;
  if (a.Charge != b.Charge) return a.Charge < b.Charge;
  if (a.AtomCount != b.AtomCount) return a.AtomCount < b.AtomCount;
  const std::span<const Atom> first = a.Written();
  const std::span<const Atom> second = b.Written();
  return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end());
}

}  // namespace kalvo::analysis
