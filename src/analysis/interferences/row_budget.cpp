#include "analysis/interferences/row_budget.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>

#include "analysis/interferences/component_isotopes.hpp"
#include "analysis/interferences/tail_rows.hpp"
#include "common/ordered_work.hpp"
#include "common/utf8_encoding.hpp"
#include "interference/interference_file_cache.hpp"
#include "interference/interference_search.hpp"

namespace kalvo::analysis {
namespace {

bool SameIsotope(const IsotopeFacts& isotope, SymbolCode code, double mass) {
  return FoldSymbol(isotope.Code) == FoldSymbol(code) &&
         std::bit_cast<std::uint64_t>(isotope.Mass) == std::bit_cast<std::uint64_t>(mass);
}

bool IsTargetIsotope(const Target& target, SymbolCode code, double mass) {
  return target.Isotope && SameIsotope(*target.Isotope, code, mass);
}

// Doubly charged ions need two electrons to lose, as the answer says.
constexpr int kLeastAtomicNumberTwiceCharged = 2;

// A whole number with its thousands apart, as a person reads a count.
std::string CountText(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(' ');
    text.push_back(digits[i]);
  }
  return text;
}

}  // namespace

std::size_t CountTargetRows(const ElementData& data, const InterferenceQuery& query, const Target& target,
                            std::size_t most) {
  // The same parts as the answer's rows, in the same order of making: file
  // entries, combinations, isotopes in the window, doubly charged
  // isotopes, the tails beside the window.
  const SearchWindow window = WindowAround(target.Mass, query.ThresholdPercent);
  std::size_t rows = 0;
  std::vector<std::string> doublyChargedFileEntries;
  if (query.InterferencePath) {
    const std::shared_ptr<const IntfEntries> file =
        IntfEntriesFor(DecodeUtf8(*query.InterferencePath), window.LowMass, window.HighMass, window.MinAbundance);
    std::vector<InterferenceItem> entries;
    if (file) file->AppendWithin(window.LowMass, window.HighMass, window.MinAbundance, entries);
    for (const InterferenceItem& item : entries) {
      const std::string text = EncodeUtf8(item.Formula);
      const Formula written = ReadFormula(text);
      if (written.Charge == 1 ? !query.SinglyCharged : !query.DoublyCharged) continue;
      ++rows;
      if (written.Charge == 2) doublyChargedFileEntries.push_back(written.Isotopes.empty() ? text : written.Text());
    }
  }

  const KeptIsotopes* kept = query.Isotopes.get();
  const bool reuse = kept != nullptr && kept->Data == &data &&
                     std::equal(kept->Components.begin(), kept->Components.end(), query.Components.begin(),
                                query.Components.end(), [](const ComponentChoice& a, const ComponentChoice& b) {
                                  return a.Of.Number == b.Of.Number && a.MinimumPercent == b.MinimumPercent;
                                });
  const ComponentIsotopes made = reuse ? ComponentIsotopes{} : IsotopesOfComponents(data, query.Components);
  const ComponentIsotopes& isotopes = reuse ? kept->Isotopes : made;
  const CombinationQuery combinations = CombinationsIn(query, isotopes, window);
  rows += CountCombinations(combinations, most);
  if (rows > most) return rows;

  // The single atoms among them, few, which the answer leaves out where
  // they are the target and which stand for the window's isotopes.
  std::vector<Combination> singles;
  if (query.SinglyCharged) {
    CombinationQuery single = combinations;
    single.MaxAtoms = 1;
    single.DoublyCharged = false;
    singles = SearchCombinations(single);
  }
  const auto factsOf = [&](const Combination& c) -> const IsotopeFacts& {
    return isotopes.Facts[c.Atoms[0].Element][c.Atoms[0].Isotope];
  };
  for (const Combination& c : singles) {
    if (IsTargetIsotope(target, factsOf(c).Code, factsOf(c).Mass)) --rows;
  }
  const auto reaches = [&](const IsotopeFacts& isotope) {
    return !(isotope.AbundancePercent / 100.0 < window.MinAbundance);
  };
  if (query.SinglyCharged) {
    for (const IsotopeFacts& isotope : data.IsotopesWithin(window.LowMass, window.HighMass)) {
      if (IsTargetIsotope(target, isotope.Code, isotope.Mass) || !reaches(isotope)) continue;
      const bool combined = std::any_of(singles.begin(), singles.end(), [&](const Combination& c) {
        return SameIsotope(factsOf(c), isotope.Code, isotope.Mass);
      });
      if (!combined) ++rows;
    }
  }
  if (query.DoublyCharged) {
    for (const IsotopeFacts& isotope : data.IsotopesWithin(2.0 * window.LowMass, 2.0 * window.HighMass)) {
      const double half = isotope.Mass / 2.0;
      if (isotope.Of.Number < kLeastAtomicNumberTwiceCharged || !reaches(isotope)) continue;
      if (!(half >= window.LowMass && half <= window.HighMass)) continue;
      const std::string notation =
          SpelledFormula({{isotope.Of.Symbol, isotope.MassNumber, isotope.Of.Number}}, 2).Text();
      if (std::find(doublyChargedFileEntries.begin(), doublyChargedFileEntries.end(), notation) ==
          doublyChargedFileEntries.end()) {
        ++rows;
      }
    }
  }
  // The tails' windows hold ions of the plasma and doubly charged ones,
  // a few hundred at most: made as the answer makes them.
  rows += TailRows(data, query, target).size();
  return rows;
}

std::optional<Error> RefuseOverBudget(const ElementData& data, const InterferenceQuery& query,
                                      const std::vector<Target>& targets, std::size_t most, unsigned threads) {
  struct NoState {};
  std::size_t total = 0;
  std::size_t taken = 0;
  std::size_t largest = 0;
  std::size_t heaviest = 0;
  const auto count = [&](std::size_t i, NoState&) { return CountTargetRows(data, query, targets[i], most); };
  // Taken in the targets' order, so that the count stops at the first
  // target that passes the budget, whatever the threads.
  const auto add = [&](std::size_t rows) {
    if (rows > largest) {
      largest = rows;
      heaviest = taken;
    }
    ++taken;
    total += rows;
    return total <= most;
  };
  if (TakeInOrder<NoState, std::size_t>(targets.size(), threads, count, add)) return std::nullopt;
  std::string message = "the search would make more than ";
  message.append(CountText(most)).append(" rows, the budget of rows (max rows)");
  if (targets.size() > 1 && largest > most)
    message.append("; ").append(targets[heaviest].Text).append(" alone makes more");
  message.append("; ask for fewer atoms");
  if (query.MaxAtoms > 1) message.append(" (below ").append(std::to_string(query.MaxAtoms)).append(")");
  message.append(", components or targets, or a higher max rows");
  return Error{Status::kOverBudget, std::move(message)};
}

}  // namespace kalvo::analysis
