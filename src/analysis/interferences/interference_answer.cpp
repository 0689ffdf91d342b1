#include "analysis/interferences/interference_answer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include "analysis/interferences/component_isotopes.hpp"
#include "analysis/interferences/row_separation.hpp"
#include "analysis/interferences/tail_rows.hpp"
#include "common/utf8_encoding.hpp"
#include "interference/interference_file_cache.hpp"
#include "interference/interference_search.hpp"

namespace kalvo::analysis {
namespace {

bool SameIsotope(SymbolCode codeA, double massA, SymbolCode codeB, double massB) {
  return FoldSymbol(codeA) == FoldSymbol(codeB) &&
         std::bit_cast<std::uint64_t>(massA) == std::bit_cast<std::uint64_t>(massB);
}

void Measure(InterferenceRow& row, const Target& target, const InterferenceQuery& query) {
  row.Away = DistanceBetween(target.Mass, row.Mass);
  if (query.ElectronMass) row.Mz = MassFigure(row.Mass - *query.ElectronMass);
  row.Signal = row.AbundancePercent;
}

// A file entry that reads as a formula is written the one way; one that
// does not, as the file writes it.
InterferenceRow RowOfEntry(const InterferenceItem& item) {
  InterferenceRow row;
  row.LibraryFormula = EncodeUtf8(item.Formula);
  row.Written = ReadFormula(*row.LibraryFormula);
  row.Notation = row.Written.Isotopes.empty() ? *row.LibraryFormula : row.Written.Text();
  row.Class = &ClassOf(row.Written);
  row.Mass = MassFigure(item.Mass);
  row.AbundancePercent = PercentFigure(item.Abundance);
  row.LibraryAbundancePercent = row.AbundancePercent;
  row.Source = "file";
  return row;
}

// The row of an ion (RowOfIon), made in a row that is new.
void FillRowOfIon(InterferenceRow& row, std::vector<FormulaIsotope> isotopes, int charge, double mass,
                  double abundancePercent, std::string source) {
  row.Written = SpelledFormula(std::move(isotopes), charge);
  row.Notation = row.Written.Text();
  row.Class = &ClassOf(row.Written);
  row.Mass = mass;
  row.AbundancePercent = abundancePercent;
  row.Source = std::move(source);
  row.IsotopeCount = static_cast<int>(row.Written.Isotopes.size());
}

FormulaIsotope FormulaIsotopeOf(const IsotopeFacts& isotope) {
  return {isotope.Of.Symbol, isotope.MassNumber, isotope.Of.Number};
}

// An isotope of the elements file, singly or doubly charged, with its own
// abundance.
InterferenceRow RowOfIsotope(const IsotopeFacts& isotope, int charge) {
  InterferenceRow row =
      RowOfIon({FormulaIsotopeOf(isotope)}, charge, isotope.Mass / charge, isotope.AbundancePercent, "elements");
  row.IsotopeCount = 1;
  return row;
}

// Doubly charged ions need two electrons to lose: hydrogen has one, and a
// symbol of no element is left out.
constexpr int kLeastAtomicNumberTwiceCharged = 2;

// Whether a row is listed: with a rule, the ions that fit a template (an
// interference file's entry whatever it is), or with every combination all
// of them, each with the template it fits.
bool Admitted(const InterferenceQuery& query, InterferenceRow& row) {
  if (!query.Forming) return true;
  row.Template = query.Forming->TemplateOf(row.Written, *row.Class);
  return row.Template != nullptr || query.EveryCombination || row.Source == "file";
}

// A combination's row, made where it stands at the mass it is listed at:
// first what decides whether it is listed, its isotopes and class; the
// rest only where it is.
bool FillRowOfCombination(InterferenceRow& row, const Combination& combination, const ComponentIsotopes& isotopes,
                          double mass, const InterferenceQuery& query) {
  std::vector<FormulaIsotope> atoms;
  atoms.reserve(static_cast<std::size_t>(combination.AtomCount));
  for (const Atom& atom : combination.Written())
    atoms.push_back(FormulaIsotopeOf(isotopes.Facts[atom.Element][atom.Isotope]));
  row.Written = SpelledFormula(std::move(atoms), combination.Charge);
  row.Class = &ClassOf(row.Written);
  row.Source = "components";
  if (!Admitted(query, row)) return false;
  row.Notation = row.Written.Text();
  row.Mass = mass;
  row.AbundancePercent = PercentFigure(combination.Abundance);
  row.IsotopeCount = static_cast<int>(row.Written.Isotopes.size());
  row.Orderings = static_cast<int>(combination.Orderings);
  return true;
}

bool SameComponents(const std::vector<ComponentChoice>& a, const std::vector<ComponentChoice>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ComponentChoice& x, const ComponentChoice& y) {
    return x.Of.Number == y.Of.Number && x.Of.Symbol == y.Of.Symbol && x.MinimumPercent == y.MinimumPercent;
  });
}

// Whether a window's combinations are the part in it of those kept at
// every mass: the same atoms, charges and least abundance.
bool InAnywhere(const KeptIsotopes& kept, const CombinationQuery& window) {
  if (!kept.Anywhere) return false;
  const CombinationsAnywhere& anywhere = *kept.Anywhere;
  return AtomLimit(window) == anywhere.MaxAtoms && window.SinglyCharged == anywhere.SinglyCharged &&
         window.DoublyCharged == anywhere.DoublyCharged &&
         std::bit_cast<std::uint64_t>(window.MinAbundance) == std::bit_cast<std::uint64_t>(anywhere.MinAbundance) &&
         !std::isnan(window.LowMass) && !std::isnan(window.HighMass);
}

// The combinations kept at every mass that the window retains, in the
// order of results: those of its masses, which stand together.
std::vector<Combination> WithinWindow(const CombinationsAnywhere& anywhere, const CombinationQuery& window) {
  std::vector<Combination> found;
  auto at = std::partition_point(anywhere.ByMass.begin(), anywhere.ByMass.end(),
                                 [&](const Combination& c) { return c.Mass < window.LowMass; });
  for (; at != anywhere.ByMass.end() && !(at->Mass > window.HighMass); ++at) {
    if (Retained(window, *at)) found.push_back(*at);
  }
  return found;
}

bool IsTarget(const Target& target, SymbolCode code, double mass) {
  return target.Isotope && SameIsotope(target.Isotope->Code, target.Isotope->Mass, code, mass);
}

}  // namespace

InterferenceRow RowOfIon(std::vector<FormulaIsotope> isotopes, int charge, double mass, double abundancePercent,
                         std::string source) {
  InterferenceRow row;
  FillRowOfIon(row, std::move(isotopes), charge, mass, abundancePercent, std::move(source));
  return row;
}

Outcome<std::vector<Target>> ResolveTargets(const ElementData& data, const std::vector<std::string>& texts) {
  std::vector<Target> targets;
  const auto addIsotopes = [&](const std::vector<IsotopeFacts>& isotopes) {
    for (const IsotopeFacts& isotope : isotopes)
      targets.push_back({isotope.Label(), isotope.Mass, isotope, isotope.AbundancePercent});
  };
  if (texts.empty()) addIsotopes(data.AllIsotopes());
  for (const std::string& text : texts) {
    Outcome<TargetName> name = ParseTarget(text);
    if (!name) return name.Failure();
    if (name->Mass) {
      targets.push_back({name->Text, *name->Mass, std::nullopt, std::nullopt});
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

CombinationQuery CombinationsIn(const InterferenceQuery& query, const ComponentIsotopes& isotopes,
                                const SearchWindow& window) {
  CombinationQuery combinations;
  combinations.Elements = isotopes.Elements;
  combinations.LowMass = window.LowMass;
  combinations.HighMass = window.HighMass;
  combinations.MinAbundance = window.MinAbundance;
  combinations.MaxAtoms = query.MaxAtoms;
  combinations.SinglyCharged = query.SinglyCharged;
  combinations.DoublyCharged = query.DoublyCharged;
  return combinations;
}

void KeepComponentIsotopes(const ElementData& data, InterferenceQuery& query) {
  auto kept = std::make_shared<KeptIsotopes>();
  kept->Data = &data;
  kept->Components = query.Components;
  kept->Isotopes = IsotopesOfComponents(data, query.Components);
  KeepTailCombinations(data, query, *kept);
  query.Isotopes = std::move(kept);
}

std::shared_ptr<const KeptIsotopes> KeepCombinationsAnywhere(const ElementData& data, const InterferenceQuery& query) {
  auto kept = std::make_shared<KeptIsotopes>();
  kept->Data = &data;
  kept->Components = query.Components;
  kept->Isotopes = IsotopesOfComponents(data, query.Components);
  // A window from no mass to beyond the heaviest ion of MaxAtoms of the
  // heaviest isotope holds every combination there is.
  double heaviest = 0.0;
  for (const SearchElement& element : kept->Isotopes.Elements) {
    for (double mass : element.Masses) {
      if (std::isfinite(mass)) heaviest = std::max(heaviest, mass);
    }
  }
  const SearchWindow window = WindowAround(0.0, query.ThresholdPercent);
  CombinationQuery everywhere = CombinationsIn(query, kept->Isotopes, window);
  everywhere.LowMass = 0.0;
  everywhere.HighMass = 2.0 * static_cast<double>(kMostAtoms) * heaviest + 1.0;
  CombinationsAnywhere anywhere;
  anywhere.MaxAtoms = AtomLimit(everywhere);
  anywhere.SinglyCharged = query.SinglyCharged;
  anywhere.DoublyCharged = query.DoublyCharged;
  anywhere.MinAbundance = window.MinAbundance;
  anywhere.ByMass = SearchCombinations(everywhere);
  kept->Anywhere = std::move(anywhere);
  return kept;
}

TargetAnswer AnswerTarget(const ElementData& data, const InterferenceQuery& query, const Target& target) {
  TargetAnswer answer;
  AnswerTargetInto(data, query, target, answer);
  return answer;
}

void AnswerTargetInto(const ElementData& data, const InterferenceQuery& query, const Target& target,
                      TargetAnswer& answer) {
  UnweighedAnswer(data, query, target, answer);
  SeparateRows(query, answer);
}

TargetAnswer UnweighedAnswer(const ElementData& data, const InterferenceQuery& query, const Target& target) {
  TargetAnswer answer;
  UnweighedAnswer(data, query, target, answer);
  return answer;
}

void UnweighedAnswer(const ElementData& data, const InterferenceQuery& query, const Target& target,
                     TargetAnswer& answer) {
  const SearchWindow window = WindowAround(target.Mass, query.ThresholdPercent);
  answer.Of = target;
  answer.Rows.clear();
  answer.ResolvedCount.reset();
  std::vector<InterferenceRow>& rows = answer.Rows;

  // The interference file's entries, whatever the components.
  std::vector<InterferenceRow> fileRows;
  if (query.InterferencePath) {
    const std::shared_ptr<const IntfEntries> file =
        IntfEntriesFor(DecodeUtf8(*query.InterferencePath), window.LowMass, window.HighMass, window.MinAbundance);
    std::vector<InterferenceItem> entries;
    if (file) file->AppendWithin(window.LowMass, window.HighMass, window.MinAbundance, entries);
    for (const InterferenceItem& item : entries) {
      InterferenceRow row = RowOfEntry(item);
      if ((row.Written.Charge == 1 ? query.SinglyCharged : query.DoublyCharged) && Admitted(query, row)) {
        fileRows.push_back(std::move(row));
      }
    }
  }

  // The combinations of the components, by the layer's own search.
  const KeptIsotopes* kept = query.Isotopes.get();
  const bool reuse = kept != nullptr && kept->Data == &data && SameComponents(kept->Components, query.Components);
  const ComponentIsotopes made = reuse ? ComponentIsotopes{} : IsotopesOfComponents(data, query.Components);
  const ComponentIsotopes& isotopes = reuse ? kept->Isotopes : made;
  const CombinationQuery combinations = CombinationsIn(query, isotopes, window);
  const std::vector<Combination> found = reuse && InAnywhere(*kept, combinations)
                                             ? WithinWindow(*kept->Anywhere, combinations)
                                             : SearchCombinations(combinations);

  // The rows beside the combinations, few: every isotope in the window,
  // whatever the components, once, when the search has it already as a
  // single component (its abundance is the isotope's, and the threshold
  // applies to it); every isotope whose doubly charged ion, at M/2, lies in
  // the window, with the isotope's abundance, as the file writes its
  // entries, once, when the file lists the ion too; and the tails.
  std::vector<InterferenceRow> besides;
  const auto reaches = [&](const IsotopeFacts& isotope) {
    return !(isotope.AbundancePercent / 100.0 < window.MinAbundance);
  };
  if (query.SinglyCharged) {
    for (const IsotopeFacts& isotope : data.IsotopesWithin(window.LowMass, window.HighMass)) {
      if (IsTarget(target, isotope.Code, isotope.Mass) || !reaches(isotope)) continue;
      const bool combined = std::any_of(found.begin(), found.end(), [&](const Combination& c) {
        if (c.AtomCount != 1 || c.Charge != 1) return false;
        const IsotopeFacts& facts = isotopes.Facts[c.Atoms[0].Element][c.Atoms[0].Isotope];
        return SameIsotope(facts.Code, facts.Mass, isotope.Code, isotope.Mass);
      });
      if (combined) continue;
      InterferenceRow row = RowOfIsotope(isotope, 1);
      if (Admitted(query, row)) besides.push_back(std::move(row));
    }
  }
  if (query.DoublyCharged) {
    for (const IsotopeFacts& isotope : data.IsotopesWithin(2.0 * window.LowMass, 2.0 * window.HighMass)) {
      const double half = isotope.Mass / 2.0;
      if (isotope.Of.Number < kLeastAtomicNumberTwiceCharged || !reaches(isotope)) continue;
      if (!(half >= window.LowMass && half <= window.HighMass)) continue;
      InterferenceRow row = RowOfIsotope(isotope, 2);
      const bool listed = std::any_of(fileRows.begin(), fileRows.end(),
                                      [&](const InterferenceRow& file) { return file.Notation == row.Notation; });
      if (!listed && Admitted(query, row)) besides.push_back(std::move(row));
    }
  }
  std::vector<InterferenceRow> tails = TailRows(data, query, target);
  besides.insert(besides.end(), std::make_move_iterator(tails.begin()), std::make_move_iterator(tails.end()));

  // In ascending mass; among equal masses file entries, combinations,
  // isotopes, doubly charged isotopes, tails: a stable sort by mass of them
  // in that order.  The combinations come in ascending mass, so the few
  // others, each sorted, are merged with them as their rows are made in
  // place, each row written once.
  const auto byMass = [](const InterferenceRow& a, const InterferenceRow& b) { return a.Mass < b.Mass; };
  std::stable_sort(fileRows.begin(), fileRows.end(), byMass);
  std::stable_sort(besides.begin(), besides.end(), byMass);
  // A combination's row has its mass as a figure, an isotope alone its own.
  std::vector<double> rowMasses;
  rowMasses.reserve(found.size());
  for (const Combination& c : found)
    rowMasses.push_back(c.AtomCount == 1 && c.Charge == 1 ? c.Mass : MassFigure(c.Mass));
  const auto number = [](const InterferenceRow& row) { return !std::isnan(row.Mass); };
  bool merged =
      std::all_of(fileRows.begin(), fileRows.end(), number) && std::all_of(besides.begin(), besides.end(), number);
  for (std::size_t i = 1; merged && i < rowMasses.size(); ++i) merged = !(rowMasses[i] < rowMasses[i - 1]);
  rows.reserve(fileRows.size() + found.size() + besides.size());
  std::size_t nextFile = 0;
  std::size_t nextBeside = 0;
  // The file's and the others' rows before a mass: file entries up to it,
  // the others below it.
  const auto placeBefore = [&](double mass) {
    for (;;) {
      const bool file = nextFile < fileRows.size() && !(mass < fileRows[nextFile].Mass);
      const bool beside = nextBeside < besides.size() && besides[nextBeside].Mass < mass;
      if (file && (!beside || !(besides[nextBeside].Mass < fileRows[nextFile].Mass))) {
        rows.push_back(std::move(fileRows[nextFile++]));
      } else if (beside) {
        rows.push_back(std::move(besides[nextBeside++]));
      } else {
        return;
      }
    }
  };
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Combination& combination = found[i];
    if (combination.AtomCount == 1 && combination.Charge == 1) {
      const IsotopeFacts& facts = isotopes.Facts[combination.Atoms[0].Element][combination.Atoms[0].Isotope];
      if (IsTarget(target, facts.Code, facts.Mass)) continue;
    }
    if (merged) placeBefore(rowMasses[i]);
    InterferenceRow& row = rows.emplace_back();
    if (!FillRowOfCombination(row, combination, isotopes, rowMasses[i], query)) {
      rows.pop_back();
      continue;
    }
    // The library's own text and plain product, where its search lists
    // the combination.
    if (std::optional<LibraryNaming> library = isotopes.Library.Naming(combination, window, query.ThresholdPercent)) {
      row.LibraryFormula = std::move(library->Formula);
      row.LibraryAbundancePercent = PercentFigure(library->Abundance);
    }
  }
  if (merged) {
    placeBefore(std::numeric_limits<double>::infinity());
    // Rows at an infinite mass, if any, in their order.
    for (; nextFile < fileRows.size(); ++nextFile) rows.push_back(std::move(fileRows[nextFile]));
    for (; nextBeside < besides.size(); ++nextBeside) rows.push_back(std::move(besides[nextBeside]));
  } else {
    // Masses out of order: the rows put in place by one stable sort.
    rows.insert(rows.begin(), std::make_move_iterator(fileRows.begin()), std::make_move_iterator(fileRows.end()));
    rows.insert(rows.end(), std::make_move_iterator(besides.begin()), std::make_move_iterator(besides.end()));
    std::stable_sort(rows.begin(), rows.end(), byMass);
  }
  for (InterferenceRow& row : rows) Measure(row, target, query);
  if (query.Predict) PredictRows(*query.Predict, TransmissionOf(query), answer);
  if (query.SortByPrediction) {
    std::stable_sort(answer.Rows.begin(), answer.Rows.end(),
                     [](const InterferenceRow& a, const InterferenceRow& b) { return a.Signal > b.Signal; });
  }
}

}  // namespace kalvo::analysis
