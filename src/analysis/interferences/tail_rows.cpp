#include "analysis/interferences/tail_rows.hpp"

#include <algorithm>

namespace kalvo::analysis {
namespace {

// Argon alone or with up to two atoms of the plasma, singly charged.
bool IsArgonIon(const InterferenceRow& row) {
  const std::vector<FormulaIsotope>& atoms = row.Written.Isotopes;
  if (row.Written.Charge != 1 || atoms.empty() || atoms.size() > 3) return false;
  const bool argon =
      std::any_of(atoms.begin(), atoms.end(), [](const FormulaIsotope& a) { return IsArgon(a.AtomicNumber); });
  const bool plasma =
      std::all_of(atoms.begin(), atoms.end(), [](const FormulaIsotope& a) { return IsPlasmaAtom(a.AtomicNumber); });
  return argon && plasma;
}

// The rows of the window around `centre`, for a search without tails; the
// target's answer weighs them.
std::vector<InterferenceRow> RowsAround(const ElementData& data, const InterferenceQuery& query, double centre) {
  const Target around{"", centre, std::nullopt, std::nullopt};
  return UnweighedAnswer(data, query, around).Rows;
}

}  // namespace

std::vector<InterferenceRow> TailRows(const ElementData& data, const InterferenceQuery& query, const Target& target) {
  std::vector<InterferenceRow> rows;
  if (!query.Tails) return rows;
  InterferenceQuery inner = query;
  inner.Tails = false;
  inner.Resolution.reset();

  // Argon ions one mass unit away: made of the plasma's components alone.
  if (query.SinglyCharged) {
    InterferenceQuery neighbours = inner;
    neighbours.Components.clear();
    for (const ComponentChoice& component : query.Components) {
      if (IsPlasmaAtom(component.Of.Number)) neighbours.Components.push_back(component);
    }
    const bool withArgon = std::any_of(neighbours.Components.begin(), neighbours.Components.end(),
                                       [](const ComponentChoice& c) { return IsArgon(c.Of.Number); });
    if (withArgon) {
      neighbours.InterferencePath.reset();
      neighbours.DoublyCharged = false;
      neighbours.MaxAtoms = 3;
      neighbours.ThresholdPercent = std::max(query.ThresholdPercent, kNeighbourThresholdPercent);
      for (const double side : {-kNeighbourDistance, kNeighbourDistance}) {
        for (InterferenceRow& row : RowsAround(data, neighbours, target.Mass + side)) {
          if (IsArgonIon(row)) rows.push_back(std::move(row));
        }
      }
    }
  }
  // Doubly charged ions half a mass unit away.
  if (query.DoublyCharged) {
    InterferenceQuery halves = inner;
    halves.SinglyCharged = false;
    for (const double side : {-kHalfMassDistance, kHalfMassDistance}) {
      for (InterferenceRow& row : RowsAround(data, halves, target.Mass + side)) {
        if (row.Written.Charge == 2) rows.push_back(std::move(row));
      }
    }
  }
  for (InterferenceRow& row : rows) row.Tail = true;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const InterferenceRow& a, const InterferenceRow& b) { return a.Mass < b.Mass; });
  return rows;
}

}  // namespace kalvo::analysis
