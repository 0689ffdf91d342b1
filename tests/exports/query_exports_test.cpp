// Reading the bundled data and querying it through the exports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "kalvo.h"
#include "support/test_support.hpp"

using kalvo_test::PathText;
using kalvo_test::W;

namespace {

class BundledList : public ::testing::Test {
 protected:
  void SetUp() override {
    list = KalvoCreateList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(KalvoReadElements(list, PathText(std::filesystem::path(KALVO_SOURCE_DATA_DIR) / "elements.els").c_str()),
              1);
  }
  void TearDown() override { KalvoDeleteList(list); }
  KalvoList* list = nullptr;
};

}  // namespace

TEST_F(BundledList, HoldsEveryIsotope) {
  int count = 0;
  IsotopeRecord record;
  for (double m = 0; m < 300; m += 1.0) {
    for (int s = KalvoFirstMass(list, &record, m); s != 0; s = KalvoNextMass(list, &record)) ++count;
  }
  EXPECT_EQ(count, 288);
}

TEST_F(BundledList, SpotChecks) {
  IsotopeRecord record;
  ASSERT_EQ(KalvoFirstIsotope(list, &record, W("56Fe").c_str()), 1);
  EXPECT_EQ(KalvoIsotopeSymbol(&record), 0x4665);
  EXPECT_EQ(KalvoIsotopeMass(&record), 55.93493554);
  EXPECT_EQ(KalvoIsotopeAbundance(&record), 91.754);
  EXPECT_EQ(KalvoIsotopeAbundanceFormat(&record), 3);
  EXPECT_EQ(KalvoIsotopeRSF(&record), 1.0);

  ASSERT_EQ(KalvoMainIsotope(list, &record, W("Cl").c_str()), 1);
  EXPECT_EQ(std::lround(record.Mass), 35);
  EXPECT_EQ(KalvoNextIsotope(list, &record), 0);

  ASSERT_EQ(KalvoFirstIsotope(list, &record, W("H").c_str()), 1);
  EXPECT_EQ(KalvoIsotopeSymbol(&record), 0x4800);  // text form
  EXPECT_EQ(KalvoSymbolToNumber(record.Name), 0);
  ASSERT_EQ(KalvoFirstIsotope(list, &record, W("Fe").c_str()), 1);
  EXPECT_EQ(KalvoSymbolToNumber(record.Name), 26);

  ASSERT_EQ(KalvoFirstMass(list, &record, 40.0), 1);
  const double first = record.Mass;
  ASSERT_EQ(KalvoNextMass(list, &record), 1);
  EXPECT_LT(first, record.Mass);  // ascending exact mass
}

TEST_F(BundledList, NullRecordsMoveTheIterationAndFailuresLeaveTheRecord) {
  IsotopeRecord record;
  ASSERT_EQ(KalvoFirstIsotope(list, nullptr, W("Fe").c_str()), 1);
  ASSERT_EQ(KalvoNextIsotope(list, nullptr), 1);
  ASSERT_EQ(KalvoNextIsotope(list, &record), 1);
  EXPECT_EQ(record.Mass, 56.93539195);                // the third iron isotope
  ASSERT_EQ(KalvoFirstMass(list, nullptr, 40.0), 1);  // 40Ar, then 40Ca, then 40K
  ASSERT_EQ(KalvoNextMass(list, &record), 1);
  EXPECT_EQ(record.Name, 0x4361);

  std::memset(&record, 0xAB, sizeof record);
  IsotopeRecord untouched;
  std::memcpy(&untouched, &record, sizeof record);
  EXPECT_EQ(KalvoFirstIsotope(list, &record, W("Xx").c_str()), 0);
  EXPECT_EQ(KalvoMainIsotope(list, &record, W("").c_str()), 0);
  EXPECT_EQ(KalvoFirstIsotope(list, &record, nullptr), 0);
  EXPECT_EQ(KalvoFirstMass(list, &record, 5.0), 0);
  EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
}

TEST(QueryExports, NullHandles) {
  IsotopeRecord record;
  EXPECT_EQ(KalvoReadElements(nullptr, W("x").c_str()), 0);
  EXPECT_EQ(KalvoFirstMass(nullptr, &record, 40.0), 0);
  EXPECT_EQ(KalvoNextMass(nullptr, &record), 0);
  EXPECT_EQ(KalvoFirstIsotope(nullptr, &record, W("Fe").c_str()), 0);
  EXPECT_EQ(KalvoNextIsotope(nullptr, &record), 0);
  EXPECT_EQ(KalvoMainIsotope(nullptr, &record, W("Fe").c_str()), 0);
}

TEST(ReadElementsExport, NoPathWithoutSettingsFindsNothing) {
  KalvoList* list = KalvoCreateList();
  EXPECT_EQ(KalvoReadElements(list, nullptr), 0);
  EXPECT_EQ(KalvoReadElements(list, W("").c_str()), 0);
  KalvoDeleteList(list);
}
