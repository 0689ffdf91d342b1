// The library's text and plain product that an answer's rows carry are
// derived from the layer's own rows (library_naming.hpp); here both paths
// meet: the library's own search at the same target and threshold, its
// items matched to the rows by their isotopes, must name each row exactly
// as the derivation does, and no row the library lists may go without its
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "common/utf8_encoding.hpp"
#include "interference/interference_search.hpp"

namespace kalvo::analysis {
namespace {

const ElementData& Bundled() {
  static const std::unique_ptr<ElementData> data = [] {
    Outcome<ElementReading> reading = ReadElementsFile(KALVO_SOURCE_DATA_DIR "/elements.els");
    EXPECT_TRUE(reading);
    return std::move(reading->Data);
  }();
  return *data;
}

using Key = std::vector<std::pair<SymbolCode, std::uint64_t>>;

Key KeyOf(std::vector<std::pair<SymbolCode, std::uint64_t>> atoms) {
  std::sort(atoms.begin(), atoms.end());
  return atoms;
}

struct Named {
  std::string Formula;
  double AbundancePercent;
};

// The library's own search, its combinations by the isotopes they hold.
std::map<Key, Named> LibraryNames(const ElementData& data, const InterferenceQuery& query, double mass) {
  InterferenceSetup setup;
  setup.Entries = EntriesOf(query.Components);
  const InterferenceSearch search = SearchInterferences(setup, data.List(), mass, query.ThresholdPercent);
  std::map<Key, Named> names;
  for (const InterferenceItem& item : search.Items) {
    if (item.IsotopeCount == 0) continue;
    std::vector<std::pair<SymbolCode, std::uint64_t>> atoms;
    for (std::int32_t i = 0; i < item.IsotopeCount; ++i) {
      atoms.emplace_back(FoldSymbol(item.Components[i]->Name), std::bit_cast<std::uint64_t>(item.Components[i]->Mass));
    }
    names.emplace(KeyOf(atoms), Named{EncodeUtf8(item.Formula), PercentFigure(item.Abundance)});
  }
  return names;
}

// A row's isotopes as the library's items name them.
Key KeyOfRow(const ElementData& data, const InterferenceRow& row) {
  std::vector<std::pair<SymbolCode, std::uint64_t>> atoms;
  for (const FormulaIsotope& isotope : row.Written.Isotopes) {
    Outcome<IsotopeFacts> facts = data.IsotopeOf(
        {isotope.MassNumber, Element{static_cast<std::uint16_t>(isotope.AtomicNumber), isotope.Symbol, ""}});
    EXPECT_TRUE(facts) << row.Notation;
    if (facts) atoms.emplace_back(FoldSymbol(facts->Code), std::bit_cast<std::uint64_t>(facts->Mass));
  }
  return KeyOf(atoms);
}

// Compares every target's rows with the library's search; returns how many
// rows the library named.
std::size_t ExpectSameNames(const ElementData& data, const InterferenceQuery& query,
                            const std::vector<std::string>& targetTexts) {
  Outcome<std::vector<Target>> targets = ResolveTargets(data, targetTexts);
  EXPECT_TRUE(targets);
  if (!targets) return 0;
  std::size_t named = 0;
  for (const Target& target : *targets) {
    const std::map<Key, Named> library = LibraryNames(data, query, target.Mass);
    std::size_t matched = 0;
    for (const InterferenceRow& row : UnweighedAnswer(data, query, target).Rows) {
      if (row.Source != "components" || row.Tail) continue;
      const auto found = row.Written.Charge == 1 ? library.find(KeyOfRow(data, row)) : library.end();
      if (found == library.end()) {
        EXPECT_FALSE(row.LibraryFormula) << target.Text << " " << row.Notation << " " << *row.LibraryFormula;
        EXPECT_FALSE(row.LibraryAbundancePercent) << target.Text << " " << row.Notation;
        continue;
      }
      ++matched;
      EXPECT_EQ(row.LibraryFormula, found->second.Formula) << target.Text << " " << row.Notation;
      EXPECT_EQ(
          row.LibraryAbundancePercent.has_value() ? std::bit_cast<std::uint64_t>(*row.LibraryAbundancePercent) : 0u,
          std::bit_cast<std::uint64_t>(found->second.AbundancePercent))
          << target.Text << " " << row.Notation;
    }
    named += matched;
  }
  return named;
}

InterferenceQuery QueryOf(const char* components, double thresholdPercent, int atoms) {
  InterferenceQuery query;
  query.Components = ParseComponents(components)->Choices;
  query.ThresholdPercent = thresholdPercent;
  query.MaxAtoms = atoms;
  query.Tails = false;
  return query;
}

TEST(LibraryNaming, MatchesTheLibrarysSearchOnTheBundledData) {
  const struct {
    const char* Components;
    double Threshold;
    int Atoms;
  } cases[] = {
      {"Ar,O,N,H,C", 0.01, 4},
      // The components' order is the formulas' order in the library.
      {"C,H,N,O,Ar,Cl,S,Ca,Na", 0.001, 3},
      // Own minimums below and above the threshold, which pick the
      // library's components.
      {"Ar:0,O:0.1,N,H:0,C:2,Cl", 0.05, 3},
      // Every isotope, of no abundance too.
      {"Ar,O,H,Fe,Tc,Bi", 0.0, 3},
      {"Ar,O,N,H,S", 1.0, 3},
  };
  const std::vector<std::string> targets = {"H",  "C",  "O",  "Si", "S",  "K",  "Ca",   "Sc",   "Ti",
                                            "V",  "Cr", "Fe", "Ni", "Cu", "Zn", "As",   "Se",   "Kr",
                                            "Sr", "Cd", "Sn", "Ba", "Pt", "Pb", "56.0", "80.5", "120.0"};
  std::size_t named = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Components);
    named += ExpectSameNames(Bundled(), QueryOf(c.Components, c.Threshold, c.Atoms), targets);
  }
  EXPECT_GT(named, 1000u);
}

TEST(LibraryNaming, MatchesTheLibrarysSearchWithEveryElement) {
  std::vector<std::string> symbols;
  for (const IsotopeFacts& isotope : Bundled().AllIsotopes()) {
    if (std::find(symbols.begin(), symbols.end(), isotope.Of.Symbol) == symbols.end())
      symbols.push_back(isotope.Of.Symbol);
  }
  std::string components;
  for (const std::string& symbol : symbols) {
    if (!components.empty()) components.push_back(',');
    components.append(symbol);
  }
  EXPECT_GT(ExpectSameNames(Bundled(), QueryOf(components.c_str(), 0.01, 3),
                            {"28Si", "40Ca", "52Cr", "56Fe", "75As", "80Se", "111Cd", "138Ba", "208Pb"}),
            500u);
}

// A list that holds isotopes more than once: the library tries each of
// them, with its own abundance, where the layer takes the first listed.
TEST(LibraryNaming, MatchesTheLibrarysSearchOnIsotopesListedTwice) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kalvo-naming-" + std::to_string(std::random_device{}()) + ".els");
  std::ofstream(path, std::ios::binary) << "O  15.99491461957  99.757   1.0\n"
                                           "O  16.99913175650  0.038    1.0\n"
                                           "O  17.99915961286  0.205    1.0\n"
                                           "O  15.99491461957  0.001    1.0\n"
                                           "Ar 35.967545105    0.3336   1.0\n"
                                           "Ar 39.9623831237   42.0     1.0\n"
                                           "Ar 39.9623831237   99.6035  1.0\n"
                                           "Ar 39.9623831237   99.6035  1.0\n"
                                           "H  1.0078250319    99.984426 1.0\n"
                                           "H  2.01410177784   0.015574 1.0\n"
                                           "Fe 55.93493554     91.754   1.0\n";
  Outcome<ElementReading> reading = ReadElementsFile(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(reading);
  // At 0.2 % the layer lists 36Ar40Ar (2 x 0.42 x 0.003336), which the
  // library names by the later 40Ar of 99.6 %: of the first, 0.14 % fails.
  for (const double threshold : {0.0, 0.01, 0.2, 50.0}) {
    SCOPED_TRACE(threshold);
    ExpectSameNames(*reading->Data, QueryOf("Ar,O,H,Fe", threshold, 3),
                    {"16.0", "32.0", "40.0", "41.0", "56.0", "57.0", "72.0", "76.0", "80.0", "96.0"});
  }
}

}  // namespace
}  // namespace kalvo::analysis
