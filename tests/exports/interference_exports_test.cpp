// The interference queries through the exports, with the settings in the
// file that KALVO_SETTINGS names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kalvo.h"
#include "support/environment.hpp"
#include "support/test_support.hpp"

using kalvo_test::N;
using kalvo_test::PathText;
using kalvo_test::W;

namespace {

const std::filesystem::path kData = KALVO_SOURCE_DATA_DIR;

class InterferenceExports : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string settingsText =
        "[Setup]\nLibrpath=" + kData.string() +
        "\nIntfLibrname=interfer.ils\n[interference]\n000=Ar\n001=O\n002=N\n003=H\n004=C\n";
    kalvo_test::SetEnvironment("KALVO_SETTINGS", dir.Write("kalvo.ini", settingsText).string());
    list = ReadBundled();
  }
  void TearDown() override {
    KalvoDeleteList(list);
    kalvo_test::UnsetEnvironment("KALVO_SETTINGS");
  }
  static KalvoList* ReadBundled() {
    KalvoList* l = KalvoCreateList();
    EXPECT_EQ(KalvoReadElements(l, PathText(kData / "elements.els").c_str()), 1);
    return l;
  }
  kalvo_test::TempDir dir;
  KalvoList* list = nullptr;
};

}  // namespace

TEST_F(InterferenceExports, FindsArgonOxideNearIronInAscendingMass) {
  InterferenceRecord record;
  std::vector<std::string> formulas;
  std::vector<double> masses;
  for (int s = KalvoFirstInterference(list, &record, 56.0, 0.01); s != 0; s = KalvoNextInterference(list, &record)) {
    formulas.push_back(N(KalvoInterferenceFormula(&record)));
    masses.push_back(KalvoInterferenceMass(&record));
    EXPECT_GE(record.IsotopeCount, 0);
    EXPECT_LE(record.IsotopeCount, 3);
  }
  ASSERT_FALSE(formulas.empty());
  EXPECT_TRUE(std::is_sorted(masses.begin(), masses.end()));
  // Argon's entry comes before oxygen's, so the ordering the search keeps
  // names the component of the higher index, oxygen, first.
  const auto found = std::find(formulas.begin(), formulas.end(), "O16Ar40");
  ASSERT_NE(found, formulas.end());
  EXPECT_NEAR(masses[static_cast<std::size_t>(found - formulas.begin())], 55.9573, 1e-4);
  // The doubly charged ions of the bundled file take part, with 0 isotopes.
  EXPECT_NE(std::find(formulas.begin(), formulas.end(), "112Cd++"), formulas.end());
  EXPECT_EQ(KalvoNextInterference(list, &record), 0);
  EXPECT_EQ(KalvoNextInterference(list, &record), 0);
}

TEST_F(InterferenceExports, NullRecords) {
  EXPECT_EQ(KalvoFirstInterference(list, nullptr, 56.0, 0.01), 0);
  InterferenceRecord record;
  ASSERT_EQ(KalvoFirstInterference(list, &record, 56.0, 0.01), 1);
  const std::string first = N(record.Formula);
  ASSERT_EQ(KalvoNextInterference(list, nullptr), 1);  // moves on
  ASSERT_EQ(KalvoFirstInterference(list, &record, 56.0, 0.01), 1);
  EXPECT_EQ(N(record.Formula), first);  // the same search gives the same results
  EXPECT_EQ(KalvoFirstInterference(nullptr, &record, 56.0, 0.01), 0);
  EXPECT_EQ(KalvoNextInterference(nullptr, &record), 0);
}

TEST_F(InterferenceExports, NothingFoundClearsTheRecord) {
  InterferenceRecord record;
  std::memset(&record, 0xAB, sizeof record);
  EXPECT_EQ(KalvoFirstInterference(list, &record, 0.5, 0.01), 0);  // no component lighter
  EXPECT_EQ(record.Formula, nullptr);
  EXPECT_EQ(record.Mass, 0.0);
  EXPECT_EQ(record.Abundance, 0.0);
  EXPECT_EQ(record.IsotopeCount, 0);
  EXPECT_EQ(KalvoNextInterference(list, &record), 0);

  KalvoList* unread = KalvoCreateList();
  record.Mass = 1.0;
  EXPECT_EQ(KalvoFirstInterference(unread, &record, 56.0, 0.01), 0);
  EXPECT_EQ(record.Mass, 0.0);
  KalvoDeleteList(unread);
}

TEST_F(InterferenceExports, TheFormulaBufferIsSharedByAllLists) {
  KalvoList* other = ReadBundled();
  InterferenceRecord a, b;
  ASSERT_EQ(KalvoFirstInterference(list, &a, 56.0, 0.01), 1);
  const std::string before = N(a.Formula);
  ASSERT_EQ(KalvoFirstInterference(other, &b, 40.0, 0.01), 1);
  EXPECT_EQ(a.Formula, b.Formula);
  EXPECT_NE(N(a.Formula), before);
  KalvoDeleteList(other);
}

TEST_F(InterferenceExports, AnIsotopeIterationSurvivesAnInterferenceQuery) {
  IsotopeRecord isotope;
  ASSERT_EQ(KalvoFirstIsotope(list, &isotope, W("Ar").c_str()), 1);
  InterferenceRecord record;
  ASSERT_EQ(KalvoFirstInterference(list, &record, 56.0, 0.01), 1);
  ASSERT_EQ(KalvoNextIsotope(list, &isotope), 1);
  EXPECT_EQ(std::lround(isotope.Mass), 38);
}

TEST(InterferenceExportsCarried, WithoutSettingsNothingIsFound) {
  kalvo_test::UnsetEnvironment("KALVO_SETTINGS");
  KalvoList* list = KalvoCreateList();
  ASSERT_EQ(KalvoReadElements(list, PathText(kData / "elements.els").c_str()), 1);
  InterferenceRecord record;
  EXPECT_EQ(KalvoFirstInterference(list, &record, 56.0, 0.01), 0);
  EXPECT_EQ(record.Formula, nullptr);
  EXPECT_EQ(KalvoNextInterference(list, &record), 0);
  KalvoDeleteList(list);
}
