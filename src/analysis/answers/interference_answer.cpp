#include "analysis/answers/interference_answer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>

#include "analysis/answers/component_isotopes.hpp"
#include "common/utf8_encoding.hpp"
#include "analysis/answers/row_separation.hpp"
#include "analysis/answers/tail_rows.hpp"
#include "interference/interference_search.hpp"

namespace kalvo::analysis {
namespace {

bool SameIsotope(SymbolCode codeA, double massA, SymbolCode codeB, double massB) {
  return FoldSymbol(codeA) == FoldSymbol(codeB) && std::bit_cast<std::uint64_t>(massA) == std::bit_cast<std::uint64_t>(massB);
}

void Measure(InterferenceRow& row, const Target& target) {
  row.Class = ClassOf(row.Written);
  row.Away = DistanceBetween(target.Mass, row.Mass);
  row.Signal = row.AbundancePercent;
}

// A file entry, written as the file writes it.
InterferenceRow RowOfEntry(const InterferenceItem& item) {
  InterferenceRow row;
  row.LibraryFormula = EncodeUtf8(item.Formula);
  row.Written = ReadFormula(*row.LibraryFormula);
  row.Notation = *row.LibraryFormula;
  row.Mass = MassFigure(item.Mass);
  row.AbundancePercent = PercentFigure(item.Abundance);
  row.LibraryAbundancePercent = row.AbundancePercent;
  row.Source = "file";
  return row;
}

InterferenceRow RowOfIsotope(const IsotopeFacts& isotope) {
  InterferenceRow row;
  row.Written.Isotopes.push_back({isotope.Of.Symbol, isotope.MassNumber});
  row.Notation = row.Written.Text();
  row.Mass = isotope.Mass;
  row.AbundancePercent = isotope.AbundancePercent;
  row.Source = "elements";
  row.IsotopeCount = 1;
  return row;
}

// A multiset of isotopes as the library's items and the layer's
// combinations both name it: folded symbol and exact mass, sorted.
using IsotopeKey = std::pair<SymbolCode, std::uint64_t>;
using CombinationKey = std::vector<IsotopeKey>;

CombinationKey KeyOfItem(const InterferenceItem& item) {
  CombinationKey key;
  const auto count = static_cast<std::size_t>(std::min(item.IsotopeCount, kMaxDepth));
  for (std::size_t i = 0; i < count; ++i) {
    key.emplace_back(FoldSymbol(item.Components[i]->Name), std::bit_cast<std::uint64_t>(item.Components[i]->Mass));
  }
  std::sort(key.begin(), key.end());
  return key;
}

CombinationKey KeyOfCombination(const Combination& combination, const ComponentIsotopes& isotopes) {
  CombinationKey key;
  for (const Atom& atom : combination.Written()) {
    const IsotopeFacts& facts = isotopes.Facts[atom.Element][atom.Isotope];
    key.emplace_back(FoldSymbol(facts.Code), std::bit_cast<std::uint64_t>(facts.Mass));
  }
  std::sort(key.begin(), key.end());
  return key;
}

InterferenceRow RowOfCombination(const Combination& combination, const ComponentIsotopes& isotopes) {
  InterferenceRow row;
  for (const Atom& atom : combination.Written()) {
    const IsotopeFacts& facts = isotopes.Facts[atom.Element][atom.Isotope];
    row.Written.Isotopes.push_back({facts.Of.Symbol, facts.MassNumber});
  }
  row.Written.Charge = combination.Charge;
  row.Notation = row.Written.Text();
  row.Mass = combination.AtomCount == 1 && combination.Charge == 1 ? combination.Mass : MassFigure(combination.Mass);
  row.AbundancePercent = PercentFigure(combination.Abundance);
  row.Orderings = static_cast<int>(combination.Orderings);
  row.Source = "components";
  row.IsotopeCount = combination.AtomCount;
  return row;
}

bool IsTarget(const Target& target, SymbolCode code, double mass) {
  return target.Isotope && SameIsotope(target.Isotope->Code, target.Isotope->Mass, code, mass);
}

}  // namespace

Outcome<std::vector<Target>> ResolveTargets(const ElementData& data, const std::vector<std::string>& texts) {
  std::vector<Target> targets;
  const auto addIsotopes = [&](const std::vector<IsotopeFacts>& isotopes) {
    for (const IsotopeFacts& isotope : isotopes) targets.push_back({isotope.Label(), isotope.Mass, isotope, isotope.AbundancePercent});
  };
  if (texts.empty()) addIsotopes(data.AllIsotopes());
  for (const std::string& text : texts) {
    Outcome<TargetName> name = ParseTarget(text);
    if (!name) return name.Failure();
    if (name->Mass) {
      targets.push_back({text, *name->Mass, std::nullopt, std::nullopt});
    } else if (name->Isotope) {
      Outcome<IsotopeFacts> isotope = data.IsotopeOf(*name->Isotope);
      if (!isotope) {
        // Its mass as the target asks about its window all the same.
        return NotFound(isotope.Failure().Message + "; give its mass in u as the target instead (a number near " +
                        std::to_string(name->Isotope->MassNumber) + "), or read an elements file that holds it");
      }
      targets.push_back({isotope->Label(), isotope->Mass, *isotope, isotope->AbundancePercent});
    } else {
      const std::vector<IsotopeFacts> isotopes = data.IsotopesOf(*name->WholeElement);
      if (isotopes.empty()) return NotFound("no isotope of " + name->WholeElement->Symbol + " in " + data.Path());
      addIsotopes(isotopes);
    }
  }
  return targets;
}

TargetAnswer AnswerTarget(const ElementData& data, const InterferenceQuery& query, const Target& target) {
  InterferenceSetup setup;
  if (query.InterferencePath) setup.InterferencePath = DecodeUtf8(*query.InterferencePath);
  setup.Entries = EntriesOf(query.Components);
  // The library's search gives the file entries, and its own text and
  // plain product of the combinations it lists.
  const InterferenceSearch search = SearchInterferences(setup, data.List(), target.Mass, query.ThresholdPercent);
  std::vector<std::pair<CombinationKey, const InterferenceItem*>> library;
  for (const InterferenceItem& item : search.Items) {
    if (item.IsotopeCount > 0) library.emplace_back(KeyOfItem(item), &item);
  }
  std::sort(library.begin(), library.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const SearchWindow window = WindowAround(target.Mass, query.ThresholdPercent);
  const ComponentIsotopes isotopes = IsotopesOfComponents(data, query.Components);
  CombinationQuery combinations;
  combinations.Elements = isotopes.Elements;
  combinations.LowMass = window.LowMass;
  combinations.HighMass = window.HighMass;
  combinations.MinAbundance = window.MinAbundance;
  combinations.MaxAtoms = query.MaxAtoms;
  combinations.SinglyCharged = query.SinglyCharged;
  combinations.DoublyCharged = query.DoublyCharged;
  const std::vector<Combination> found = SearchCombinations(combinations);

  TargetAnswer answer;
  answer.Of = target;
  answer.Rows.reserve(found.size() + search.Items.size());
  for (const InterferenceItem& item : search.Items) {
    if (item.IsotopeCount != 0) continue;
    InterferenceRow row = RowOfEntry(item);
    if ((row.Written.Charge == 1 ? query.SinglyCharged : query.DoublyCharged)) answer.Rows.push_back(std::move(row));
  }
  std::vector<InterferenceRow> combined;
  combined.reserve(found.size());
  for (const Combination& combination : found) {
    if (combination.AtomCount == 1 && combination.Charge == 1) {
      const IsotopeFacts& facts = isotopes.Facts[combination.Atoms[0].Element][combination.Atoms[0].Isotope];
      if (IsTarget(target, facts.Code, facts.Mass)) continue;
    }
    InterferenceRow row = RowOfCombination(combination, isotopes);
    const CombinationKey key = KeyOfCombination(combination, isotopes);
    const auto match = std::lower_bound(library.begin(), library.end(), key,
                                        [](const auto& entry, const CombinationKey& k) { return entry.first < k; });
    if (combination.Charge == 1 && match != library.end() && match->first == key) {
      row.LibraryFormula = EncodeUtf8(match->second->Formula);
      row.LibraryAbundancePercent = PercentFigure(match->second->Abundance);
    }
    combined.push_back(std::move(row));
  }
  // File entries first among equal masses, as the library orders them.
  {
    std::vector<InterferenceRow> merged;
    merged.reserve(answer.Rows.size() + combined.size());
    std::merge(std::make_move_iterator(answer.Rows.begin()), std::make_move_iterator(answer.Rows.end()),
               std::make_move_iterator(combined.begin()), std::make_move_iterator(combined.end()),
               std::back_inserter(merged),
               [](const InterferenceRow& a, const InterferenceRow& b) { return a.Mass < b.Mass; });
    answer.Rows = std::move(merged);
  }
  // Every isotope in the window, whatever the components; once, when the
  // search has it already as a single component.
  std::vector<InterferenceRow> isobars;
  if (query.SinglyCharged) {
    for (const IsotopeFacts& isotope : data.IsotopesWithin(window.LowMass, window.HighMass)) {
      if (IsTarget(target, isotope.Code, isotope.Mass)) continue;
      if (isotope.AbundancePercent / 100.0 < window.MinAbundance) continue;
      const bool found1 = std::any_of(found.begin(), found.end(), [&](const Combination& c) {
        if (c.AtomCount != 1 || c.Charge != 1) return false;
        const IsotopeFacts& facts = isotopes.Facts[c.Atoms[0].Element][c.Atoms[0].Isotope];
        return SameIsotope(facts.Code, facts.Mass, isotope.Code, isotope.Mass);
      });
      if (!found1) isobars.push_back(RowOfIsotope(isotope));
    }
  }
  // Both lists are in ascending mass; an isobar goes after the search's
  // rows of its mass.
  if (!isobars.empty()) {
    std::vector<InterferenceRow> merged;
    merged.reserve(answer.Rows.size() + isobars.size());
    std::merge(std::make_move_iterator(answer.Rows.begin()), std::make_move_iterator(answer.Rows.end()),
               std::make_move_iterator(isobars.begin()), std::make_move_iterator(isobars.end()),
               std::back_inserter(merged),
               [](const InterferenceRow& a, const InterferenceRow& b) { return a.Mass < b.Mass; });
    answer.Rows = std::move(merged);
  }
  // The rows beside the window, after those of its masses.
  std::vector<InterferenceRow> tails = TailRows(data, query, target);
  if (!tails.empty()) {
    std::vector<InterferenceRow> merged;
    merged.reserve(answer.Rows.size() + tails.size());
    std::merge(std::make_move_iterator(answer.Rows.begin()), std::make_move_iterator(answer.Rows.end()),
               std::make_move_iterator(tails.begin()), std::make_move_iterator(tails.end()),
               std::back_inserter(merged),
               [](const InterferenceRow& a, const InterferenceRow& b) { return a.Mass < b.Mass; });
    answer.Rows = std::move(merged);
  }
  for (InterferenceRow& row : answer.Rows) Measure(row, target);
  if (query.Predict) PredictRows(*query.Predict, answer);
  if (query.SortByPrediction) {
    std::stable_sort(answer.Rows.begin(), answer.Rows.end(), [](const InterferenceRow& a, const InterferenceRow& b) {
      return a.Signal > b.Signal;
    });
  }
  SeparateRows(query, answer);
  return answer;
}

}  // namespace kalvo::analysis
