#include "analysis/interferences/tail_rows.hpp"

#include <algorithm>
#include <optional>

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

// The query of the argon ions one mass unit away: made of the plasma's
// components alone; none without argon among the components.
std::optional<InterferenceQuery> NeighbourQuery(const InterferenceQuery& query) {
  if (!query.Tails || !query.SinglyCharged) return std::nullopt;
  InterferenceQuery neighbours = query;
  neighbours.Tails = false;
  neighbours.Resolution.reset();
  neighbours.Components.clear();
  for (const ComponentChoice& component : query.Components) {
    if (IsPlasmaAtom(component.Of.Number)) neighbours.Components.push_back(component);
  }
  const bool withArgon = std::any_of(neighbours.Components.begin(), neighbours.Components.end(),
                                     [](const ComponentChoice& c) { return IsArgon(c.Of.Number); });
  if (!withArgon) return std::nullopt;
  neighbours.InterferencePath.reset();
  neighbours.DoublyCharged = false;
  neighbours.MaxAtoms = 3;
  neighbours.ThresholdPercent = std::max(query.ThresholdPercent, kNeighbourThresholdPercent);
  return neighbours;
}

// The query of the doubly charged ions half a mass unit away.
std::optional<InterferenceQuery> HalfMassQuery(const InterferenceQuery& query) {
  if (!query.Tails || !query.DoublyCharged) return std::nullopt;
  InterferenceQuery halves = query;
  halves.Tails = false;
  halves.Resolution.reset();
  halves.SinglyCharged = false;
  return halves;
}

}  // namespace

void KeepTailCombinations(const ElementData& data, const InterferenceQuery& query, KeptIsotopes& kept) {
  if (const std::optional<InterferenceQuery> neighbours = NeighbourQuery(query)) {
    kept.NeighbourTails = KeepCombinationsAnywhere(data, *neighbours);
  }
  if (const std::optional<InterferenceQuery> halves = HalfMassQuery(query)) {
    kept.HalfMassTails = KeepCombinationsAnywhere(data, *halves);
  }
}

std::vector<InterferenceRow> TailRows(const ElementData& data, const InterferenceQuery& query, const Target& target) {
  std::vector<InterferenceRow> rows;
  if (!query.Tails) return rows;
  // What the question keeps of its tails' queries, where it was made for
  // this query's components and elements.
  const KeptIsotopes* kept = query.Isotopes.get();
  const bool keptHere = kept != nullptr && kept->Data == &data && kept->Components.size() == query.Components.size() &&
                        std::equal(kept->Components.begin(), kept->Components.end(), query.Components.begin(),
                                   [](const ComponentChoice& a, const ComponentChoice& b) {
                                     return a.Of.Number == b.Of.Number && a.MinimumPercent == b.MinimumPercent;
                                   });

  // Argon ions one mass unit away.
  if (std::optional<InterferenceQuery> neighbours = NeighbourQuery(query)) {
    if (keptHere) neighbours->Isotopes = kept->NeighbourTails;
    for (const double side : {-kNeighbourDistance, kNeighbourDistance}) {
      for (InterferenceRow& row : RowsAround(data, *neighbours, target.Mass + side)) {
        if (IsArgonIon(row)) rows.push_back(std::move(row));
      }
    }
  }
  // Doubly charged ions half a mass unit away.
  if (std::optional<InterferenceQuery> halves = HalfMassQuery(query)) {
    if (keptHere) halves->Isotopes = kept->HalfMassTails;
    for (const double side : {-kHalfMassDistance, kHalfMassDistance}) {
      for (InterferenceRow& row : RowsAround(data, *halves, target.Mass + side)) {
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
