// The interference engine: components from the settings, the interference
// file, the search and the handing out of results.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "elements/element_list.hpp"
#include "exports/kalvo_list.hpp"
#include "interference/interference_item.hpp"
#include "interference/interference_search.hpp"
#include "support/map_settings.hpp"
#include "support/test_support.hpp"

using kalvo::ElementList;
using kalvo_test::N;
using kalvo_test::PathText;
using kalvo_test::W;

namespace {

struct Result {
  std::string formula;
  double mass;
  double abundance;
  int isotopes;
};

const char kElements[] =
    "H 1.00782503 99.9885 1\n"
    "O 15.99491462 99.757 1\nO 16.99913176 0.038 1\nO 17.99915961 0.205 1\n"
    "S 31.97207117 94.99 1\nS 32.97145891 0.75 1\nS 33.967867 4.25 1\nS 35.96708071 0.01 1\n"
    "Ar 35.96754511 0.3365 1\nAr 37.9627322 0.0632 1\nAr 39.96238312 99.6003 1\n"
    "Fe 53.9396082 5.845 1\nFe 55.93493554 91.754 1\n";

class Interference : public ::testing::Test {
 protected:
  // Reads the list with the settings as they stand, so that the location
  // of the interference file is taken from them.
  void ReadList(const std::string& elements = kElements) {
    ASSERT_EQ(kalvo::ReadElements(list, PathText(dir.Write("elements.els", elements)).c_str()), 1);
    ASSERT_TRUE(list.Interferences.has_value());
  }
  void UseFile(const std::string& contents) {
    dir.Write("interfer.ils", contents);
    settings.Set("Setup", "Librpath", PathText(dir.path()));
    settings.Set("Setup", "IntfLibrname", "interfer.ils");
  }
  void Components(std::initializer_list<const char*> entries) {
    int i = 0;
    for (const char* e : entries) {
      char key[16];
      std::snprintf(key, sizeof key, "%03d", i++);
      settings.Set("interference", key, e);
    }
  }
  std::vector<Result> Search(double mass, double threshold) {
    std::vector<Result> results;
    InterferenceRecord record{};
    for (int status = kalvo::FirstInterference(list, record, mass, threshold); status != 0;
         status = list.Interferences->NextItem(record)) {
      results.push_back({N(record.Formula), record.Mass, record.Abundance, record.IsotopeCount});
    }
    return results;
  }
  static std::vector<std::string> Formulas(const std::vector<Result>& results) {
    std::vector<std::string> out;
    for (const Result& r : results) out.push_back(r.formula);
    return out;
  }

  kalvo_test::TempDir dir;
  kalvo_test::MapSettings settings;
  KalvoList list;
};

}  // namespace

TEST_F(Interference, OxygenAndArgonGiveExactlyOneResult) {
  Components({"O,99", "Ar,99"});  // O16 at index 0, Ar40 at index 1
  ReadList();
  const std::vector<Result> results = Search(56.0, 1.0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].formula, "Ar40O16");
  EXPECT_EQ(results[0].mass, 0.0 + 15.99491462 + 39.96238312);
  EXPECT_NEAR(results[0].abundance, 0.99358, 1e-5);
  EXPECT_EQ(results[0].isotopes, 2);
}

TEST_F(Interference, DifferentIsotopesWithEqualSymbolSumsAreNoDuplicates) {
  Components({"S", "O"});
  ReadList();
  const std::vector<std::string> formulas = Formulas(Search(50.0, 0.1));
  EXPECT_NE(std::find(formulas.begin(), formulas.end(), "O18S32"), formulas.end());
  EXPECT_NE(std::find(formulas.begin(), formulas.end(), "O16S34"), formulas.end());
  EXPECT_EQ(std::find(formulas.begin(), formulas.end(), "S32O18"), formulas.end());  // an ordering, not a result
}

TEST_F(Interference, ResultsComeInAscendingMassWithFileEntriesMixedIn) {
  UseFile(
      "heading line\n"
      "\n"
      "55.9 1.0 FileLow extra fields\r\n"
      "56.1 5 FileHigh\n"
      "56.3 50 AboveTheWindow\n"
      "56.0 50 NeverRead\n");
  Components({"O", "Ar", "Fe"});
  ReadList();
  const std::vector<Result> results = Search(56.0, 0.5);
  ASSERT_FALSE(results.empty());
  for (std::size_t i = 1; i < results.size(); ++i) EXPECT_LE(results[i - 1].mass, results[i].mass);
  std::map<std::string, Result> byFormula;
  for (const Result& r : results) byFormula[r.formula] = r;
  ASSERT_TRUE(byFormula.count("FileLow"));
  ASSERT_TRUE(byFormula.count("FileHigh"));
  EXPECT_EQ(byFormula["FileHigh"].abundance, 0.05);
  EXPECT_EQ(byFormula["FileHigh"].isotopes, 0);
  EXPECT_EQ(byFormula["Fe56"].isotopes, 1);
  EXPECT_TRUE(byFormula.count("Ar40O16"));
  EXPECT_FALSE(byFormula.count("AboveTheWindow"));
  EXPECT_FALSE(byFormula.count("NeverRead"));
}

// A file whose last change lies long past is read whole once and kept; it
// must answer every window as reading it for the query does (entries out
// of order, the reading ended by the first entry above the window), and a
// change to the file or its removal must show at the next query.
TEST_F(Interference, AKeptFileAnswersAsReadingItForEachQuery) {
  const std::string contents =
      "heading\n"
      "55.9 1.0 FileLow\n"
      "56.1 5 FileHigh\n"
      "55.5 50 BelowLater\n"
      "55.95 0.001 Rare\n"
      "56.5 50 EndsTheReading\n"
      "56.0 50 NeverRead\n";
  const std::filesystem::path file = dir.path() / "interfer.ils";
  UseFile(contents);
  Components({"O", "Ar", "Fe"});
  ReadList();
  const std::vector<double> masses{55.8, 56.0, 56.2, 56.4, 56.6};
  std::vector<std::vector<std::string>> read;
  for (double mass : masses) read.push_back(Formulas(Search(mass, 0.5)));
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(file, past);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < masses.size(); ++i) EXPECT_EQ(Formulas(Search(masses[i], 0.5)), read[i]) << masses[i];
  }
  const std::vector<std::string> kept = Formulas(Search(56.0, 0.5));
  ASSERT_NE(std::find(kept.begin(), kept.end(), "FileHigh"), kept.end());
  ASSERT_EQ(std::find(kept.begin(), kept.end(), "NeverRead"), kept.end());

  // The same size, other text: seen at once, and again once the change is
  // long past too.
  std::string changed = contents;
  changed.replace(changed.find("FileHigh"), 8, "FileHIGH");
  dir.Write("interfer.ils", changed);
  for (const auto time : {std::filesystem::last_write_time(file), past - std::chrono::hours(1)}) {
    std::filesystem::last_write_time(file, time);
    const std::vector<std::string> formulas = Formulas(Search(56.0, 0.5));
    EXPECT_NE(std::find(formulas.begin(), formulas.end(), "FileHIGH"), formulas.end());
    EXPECT_EQ(std::find(formulas.begin(), formulas.end(), "FileHigh"), formulas.end());
  }
  std::filesystem::remove(file);
  for (const Result& result : Search(56.0, 0.5)) EXPECT_NE(result.isotopes, 0) << result.formula;
}

TEST_F(Interference, FileLinesAreReadInPiecesOf253Characters) {
  // The formula field starts at column 253: its piece is a line of its own.
  const std::string longLine = "56.0 10 " + std::string(245, 'A') + "  56.05 20 Tail\n";
  ASSERT_EQ(longLine.find("56.05"), 255u);
  UseFile(longLine + "56.0 10 " + std::string(244, 'B') + "\n");
  Components({"Fe"});
  ReadList();
  std::vector<std::string> formulas = Formulas(Search(56.0, 0.5));
  std::sort(formulas.begin(), formulas.end());
  ASSERT_EQ(formulas.size(), 4u);
  EXPECT_EQ(formulas[0], std::string(245, 'A'));
  EXPECT_EQ(formulas[1], std::string(244, 'B'));
  EXPECT_EQ(formulas[2], "Fe56");
  EXPECT_EQ(formulas[3], "Tail");
}

TEST_F(Interference, BoundsAreInclusive) {
  const double mass = 40.0;
  const double low = mass - 0.2;
  const double high = mass + 0.2;
  const double hydrogen = 1.00782503;
  // K and H sum to the window's top exactly; Ca and H lie just above it.
  double potassium = high - hydrogen;
  while (potassium + hydrogen > high) potassium = std::nextafter(potassium, 0.0);
  while (potassium + hydrogen < high) potassium = std::nextafter(potassium, 100.0);
  ASSERT_EQ(potassium + hydrogen, high);
  const double calcium = std::nextafter(potassium, 100.0);
  ASSERT_GT(calcium + hydrogen, high);
  char elements[256];
  std::snprintf(elements, sizeof elements, "Ar %.17g 25.5 1\nH %.17g 99.9885 1\nK %.17g 10 1\nCa %.17g 10 1\n", low,
                hydrogen, potassium, calcium);
  Components({"Ar", "H", "K", "Ca"});
  ReadList(elements);
  EXPECT_EQ(Formulas(Search(mass, 5.0)), (std::vector<std::string>{"Ar40", "K39H1"}));
  // The threshold equals argon's abundance: 25.5 / 100 reaches 25.5 / 100.
  EXPECT_EQ(Formulas(Search(mass, 25.5)), (std::vector<std::string>{"Ar40"}));
}

TEST_F(Interference, ComponentsFollowEachQuery) {
  Components({"H", "O", "Ar"});
  ReadList();
  const std::vector<Result> at20 = Search(20.0, 0.01);
  const std::vector<Result> at80 = Search(80.0, 0.01);
  auto has = [](const std::vector<Result>& rs, const char* f) {
    return std::any_of(rs.begin(), rs.end(), [f](const Result& r) { return r.formula == f; });
  };
  EXPECT_TRUE(has(at20, "O18H1H1"));
  EXPECT_TRUE(has(at80, "Ar40Ar40"));  // argon is lighter than 80, not than 20
  EXPECT_FALSE(has(at20, "Ar40"));
}

// Components reach up to the window's high end, inclusive, so an isobar
// heavier than the target is found.
TEST_F(Interference, IsotopesUpToTheWindowsHighEndTakePart) {
  const double mass = 40.0;
  const double high = mass + 0.2;
  const double above = std::nextafter(high, 100.0);
  char elements[256];
  std::snprintf(elements, sizeof elements, "Ar %.17g 99 1\nK %.17g 99 1\nCa %.17g 99 1\nSc %.17g 99 1\n", mass, 40.1,
                high, above);
  Components({"Ar", "K", "Ca", "Sc"});
  ReadList(elements);
  // At the query's mass, heavier inside the window, exactly at its high
  // end; just above it neither a component nor a result.
  EXPECT_EQ(Formulas(Search(mass, 1.0)), (std::vector<std::string>{"Ar40", "K40", "Ca40"}));
  std::vector<double> componentMasses;
  for (const kalvo::InterferenceComponent& c : list.Interferences->Components()) componentMasses.push_back(c.Mass);
  EXPECT_EQ(componentMasses, (std::vector<double>{mass, 40.1, high}));
}

TEST_F(Interference, EntriesNamingOneElementTwiceGiveTheReferenceResults) {
  Components({"Ar,90", "ar,90"});
  ReadList();
  const std::vector<std::string> formulas = Formulas(Search(40.0, 1.0));
  EXPECT_EQ(formulas, (std::vector<std::string>{"Ar40"}));  // ar40 is the same isotope
}

TEST_F(Interference, ComponentEntries) {
  // A gap ends the entries; an unknown element adds nothing; a minimum that
  // does not parse leaves the query's threshold; names keep their letters.
  settings.Set("interference", "000", "Xx");
  settings.Set("interference", "001", "ar,abc");
  settings.Set("interference", "003", "Fe");
  ReadList();
  const std::vector<std::string> formulas = Formulas(Search(40.0, 50.0));
  EXPECT_EQ(formulas, (std::vector<std::string>{"ar40"}));
  EXPECT_EQ(Search(56.0, 50.0).size(), 0u);
}

TEST_F(Interference, NothingFoundCases) {
  ReadList();  // no components
  EXPECT_TRUE(Search(56.0, 0.0).empty());
  Components({"Fe"});
  KalvoList second;
  ASSERT_EQ(kalvo::ReadElements(second, PathText(dir.path() / "elements.els").c_str()), 1);
  InterferenceRecord record{};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(kalvo::FirstInterference(second, record, nan, 0.0), 0);
  EXPECT_EQ(kalvo::FirstInterference(second, record, 56.0, nan), 0);
  EXPECT_EQ(kalvo::FirstInterference(second, record, 56.0, 0.0), 1);
}

TEST_F(Interference, AFailedSearchReleasesThePreviousResults) {
  Components({"Fe"});
  ReadList();
  InterferenceRecord record{};
  ASSERT_EQ(kalvo::FirstInterference(list, record, 56.0, 0.0), 1);
  ASSERT_EQ(kalvo::FirstInterference(list, record, 10.0, 0.0), 0);
  EXPECT_EQ(list.Interferences->NextItem(record), 0);
}

TEST_F(Interference, LastMassZeroMeansNoInterferenceFile) {
  UseFile("56.0 50 FileEntry\n");
  settings.Set("CONTROL", "LASTMASS", "0");
  Components({"Fe"});
  ReadList();
  EXPECT_EQ(Formulas(Search(56.0, 1.0)), (std::vector<std::string>{"Fe56"}));
}

TEST(ComponentText, NominalMassIsDefinedForEveryMass) {
  struct Case {
    std::uint16_t name;
    double mass;
    const char* text;
  };
  const Case cases[] = {{0x4172, 39.9624, "Ar40"}, {0x4F00, 15.9949, "O16"},
                        {0x4172, 39.5, "Ar40"},    {0x4172, -5.0, "Ar4294967292"},
                        {0x4172, 1e300, "Ar0"},    {0x4172, std::numeric_limits<double>::quiet_NaN(), "Ar0"}};
  for (const Case& c : cases) {
    kalvo::InterferenceComponent component;
    component.Name = c.name;
    component.Mass = c.mass;
    EXPECT_EQ(N(kalvo::ComponentText(component).c_str()), c.text) << c.mass;
  }
}

// The search configured by value: no settings lookup, and each result
// tells what it is made of, in its formula's order.
TEST(InterferenceSearch, ConfiguredByValueWithEachResultsComposition) {
  kalvo_test::TempDir dir;
  ElementList list;
  ASSERT_EQ(list.ReadElements(PathText(dir.Write("elements.els", kElements)).c_str()), 1);
  kalvo::InterferenceSetup setup;
  setup.InterferencePath = PathText(dir.Write("interfer.ils", "55.95 24.1 112Cd++\n"));
  setup.Entries = {kalvo::ParseComponentEntry(W("ar")), kalvo::ParseComponentEntry(W("O,99"))};
  kalvo_test::MapSettings watched;
  const kalvo::InterferenceSearch search = kalvo::SearchInterferences(setup, list, 56.0, 1.0);
  EXPECT_EQ(watched.lookups(), 0);
  EXPECT_EQ(search.Window.HighMass, 56.0 + 0.2);
  ASSERT_EQ(search.Items.size(), 2u);
  const kalvo::InterferenceItem& file = search.Items[0];
  EXPECT_EQ(N(file.Formula), "112Cd++");
  EXPECT_EQ(file.IsotopeCount, 0);
  const kalvo::InterferenceItem& oxide = search.Items[1];
  EXPECT_EQ(N(oxide.Formula), "O16ar40");
  ASSERT_EQ(oxide.IsotopeCount, 2);
  EXPECT_EQ(oxide.Components[0]->Name, 0x4F00);
  EXPECT_EQ(oxide.Components[0]->Mass, 15.99491462);
  EXPECT_EQ(oxide.Components[0]->Abundance, 99.757);
  EXPECT_EQ(oxide.Components[1]->Name, 0x6172);  // as the entry wrote it
  EXPECT_EQ(oxide.Components[1]->Mass, 39.96238312);
  // Not a number: nothing, and no components.
  const kalvo::InterferenceSearch none =
      kalvo::SearchInterferences(setup, list, std::numeric_limits<double>::quiet_NaN(), 1.0);
  EXPECT_TRUE(none.Items.empty());
  EXPECT_TRUE(none.Components.empty());
}
