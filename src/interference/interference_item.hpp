// The building blocks and the candidates of an interference search.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/wide_text.hpp"
#include "symbols/symbol_code.hpp"

namespace kalvo {

// One isotope of a configured element, as a combination takes it.  Name
// carries the letters of the settings entry, not those of the list.
struct InterferenceComponent {
  SymbolCode Name = 0;
  double Mass = 0.0;       // u
  double Abundance = 0.0;  // percent
  double RSF = 1.0;
};

// What makes two components the same isotope: the folded symbol and the
// exact mass.  Two combinations are duplicates when they hold the same
// components in any order.
struct ComponentIdentity {
  SymbolCode FoldedName = 0;
  std::uint64_t MassBits = 0;
  auto operator<=>(const ComponentIdentity&) const = default;
};

ComponentIdentity IdentityOf(const InterferenceComponent& component);

inline constexpr int kMaxDepth = 3;

// A file entry or a combination of one to three components.  Its formula
// is a view of text that the search which made the item holds (one piece
// for all its results, see InterferenceSearch): the item stays valid for as
// long as that search does.
struct InterferenceItem {
  WStringView Formula;
  double Mass = 0.0;       // u
  double Abundance = 1.0;  // fraction of 1
  // What a combination is made of, in the order of its formula: the first
  // IsotopeCount point into the components the search combined.
  std::array<const InterferenceComponent*, kMaxDepth> Components{};
  std::int32_t IsotopeCount = 0;  // 0 for a file entry
};

// Results, and the one piece of text that their formulas view.  Moving it
// keeps the views valid; it cannot be copied.
struct InterferenceResults {
  std::vector<InterferenceItem> Items;
  std::unique_ptr<WChar[]> Text;
};

// The text a component adds to a formula: its symbol's characters, then
// its nominal mass (mass + 0.5 truncated, modulo 2^32) in decimal.
WString ComponentText(const InterferenceComponent& component);

// The most units ComponentText gives: two letters and ten digits.
inline constexpr std::size_t kComponentTextRoom = 12;

// Writes ComponentText into `out`, which has room for kComponentTextRoom
// units, and returns the number written.
std::size_t WriteComponentText(const InterferenceComponent& component, WChar* out);

// A component's abundance as the fraction a candidate multiplies by.
inline double FractionOf(const InterferenceComponent& component) { return component.Abundance / 100.0; }

// The floating-point steps that decide a candidate's mass and abundance bit
// for bit, one component at a time and in the order of its formula: mass +
// component mass, then component fraction * abundance.  Every search builds
// its candidates with these steps, so that all of them agree.
inline void AccumulateComponent(double& mass, double& abundance, double componentMass, double componentFraction) {
  mass = mass + componentMass;
  abundance = componentFraction * abundance;
}

// Adds a component to a candidate, which keeps a pointer to it.
inline void AddToCandidate(InterferenceItem& item, const InterferenceComponent& component) {
  AccumulateComponent(item.Mass, item.Abundance, component.Mass, FractionOf(component));
  if (item.IsotopeCount < kMaxDepth) item.Components[static_cast<std::size_t>(item.IsotopeCount)] = &component;
  ++item.IsotopeCount;
}

// The sort order of results: ascending mass.
inline bool CompareByMass(const InterferenceItem& a, const InterferenceItem& b) { return a.Mass < b.Mass; }

}  // namespace kalvo
