#include "analysis/combinations/reference_combinations.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kalvo::analysis::reference {
namespace {

// Every usable isotope, ascending by element and isotope.
std::vector<Atom> UsableAtoms(const CombinationQuery& query) {
  std::vector<Atom> atoms;
  for (std::uint32_t e = 0; e < query.Elements.size(); ++e) {
    const SearchElement& element = query.Elements[e];
    const std::size_t count = std::min(element.Masses.size(), element.Fractions.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      if (Usable(element.Masses[i], element.Fractions[i])) atoms.push_back({e, i});
    }
  }
  return atoms;
}

void Extend(const CombinationQuery& query, const std::vector<Atom>& atoms, std::vector<Atom>& chosen, std::size_t from,
            std::size_t most, std::vector<Combination>& results) {
  if (!chosen.empty()) {
    const Combination combination = Evaluate(query, chosen, 1);
    if (Retained(query, combination)) results.push_back(combination);
  }
  if (chosen.size() == most) return;
  for (std::size_t i = from; i < atoms.size(); ++i) {
    chosen.push_back(atoms[i]);
    Extend(query, atoms, chosen, i, most, results);
    chosen.pop_back();
  }
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

std::vector<Combination> EnumerateCombinations(const CombinationQuery& query) {
  std::vector<Combination> results;
  if (std::isnan(query.LowMass) || std::isnan(query.HighMass) || std::isnan(query.MinAbundance)) return results;
  const std::vector<Atom> atoms = UsableAtoms(query);
  const auto most = static_cast<std::size_t>(AtomLimit(query));
  if (query.SinglyCharged) {
    std::vector<Atom> chosen;
    Extend(query, atoms, chosen, 0, most, results);
  }
  if (query.DoublyCharged && most >= 2) {
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      for (std::size_t j = i + 1; j < atoms.size(); ++j) {
        if (!FormsDoublyChargedPair(query, atoms[i], atoms[j])) continue;
        const std::vector<Atom> pair{atoms[i], atoms[j]};
        const Combination combination = Evaluate(query, pair, 2);
        if (Retained(query, combination)) results.push_back(combination);
      }
    }
  }
  std::sort(results.begin(), results.end(), EarlierResult);
  return results;
}

bool SameResults(const std::vector<Combination>& a, const std::vector<Combination>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Combination& x, const Combination& y) {
    return x.AtomCount == y.AtomCount && x.Charge == y.Charge && std::ranges::equal(x.Written(), y.Written()) &&
           SameBits(x.Mass, y.Mass) && SameBits(x.Product, y.Product) && SameBits(x.Orderings, y.Orderings) &&
           SameBits(x.Abundance, y.Abundance);
  });
}

}  // namespace kalvo::analysis::reference
