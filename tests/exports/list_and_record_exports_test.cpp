// List lifetime, records and the version, through the public header.
#include <gtest/gtest.h>

#include <cstring>

#include "kalvo.h"
#include "support/test_support.hpp"

using kalvo_test::N;

TEST(VersionExport, WritesUnreleased) {
  KalvoWideChar text[16];
  std::fill(std::begin(text), std::end(text), KalvoWideChar{0x7777});
  EXPECT_EQ(KALVO_GetVersion(text), 1);
  EXPECT_EQ(N(text), "unreleased");
  EXPECT_EQ(text[10], 0);
  EXPECT_EQ(text[11], 0x7777);  // exactly eleven units written
  EXPECT_EQ(KALVO_GetVersion(nullptr), 0);
}

TEST(ListExports, DeleteIgnoresNullUnknownAndDeletedPointers) {
  KalvoDeleteList(nullptr);
  int notAList = 0;
  KalvoDeleteList(reinterpret_cast<KalvoList*>(&notAList));
  KalvoList* list = KalvoCreateList();
  ASSERT_NE(list, nullptr);
  KalvoDeleteList(list);
  KalvoDeleteList(list);  // deleted already: ignored, never followed
}

TEST(ListExports, DeletingOneListLeavesAnotherUsable) {
  KalvoList* first = KalvoCreateList();
  KalvoList* second = KalvoCreateList();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  KalvoDeleteList(first);
  IsotopeRecord record;
  EXPECT_EQ(KalvoFirstMass(second, &record, 40.0), 0);  // empty, but alive
  KalvoDeleteList(second);
}

TEST(RecordExports, AccessorsReadFieldsAndAnswerNullWithZero) {
  IsotopeRecord* isotope = KalvoCreateIsotope();
  ASSERT_NE(isotope, nullptr);
  isotope->Name = 0x4800;
  isotope->Mass = 1.5;
  isotope->Abundance = 2.5;
  isotope->RSF = 3.5;
  isotope->AbundanceFormat = 4;
  EXPECT_EQ(KalvoIsotopeSymbol(isotope), 0x4800);
  EXPECT_EQ(KalvoIsotopeMass(isotope), 1.5);
  EXPECT_EQ(KalvoIsotopeAbundance(isotope), 2.5);
  EXPECT_EQ(KalvoIsotopeRSF(isotope), 3.5);
  EXPECT_EQ(KalvoIsotopeAbundanceFormat(isotope), 4);
  KalvoDeleteIsotope(isotope);

  InterferenceRecord* interference = KalvoCreateInterference();
  ASSERT_NE(interference, nullptr);
  const KalvoWideChar formula[] = {'A', 'r', 0};
  interference->Formula = formula;
  interference->Mass = 55.5;
  interference->Abundance = 0.25;
  EXPECT_EQ(KalvoInterferenceFormula(interference), formula);
  EXPECT_EQ(KalvoInterferenceMass(interference), 55.5);
  EXPECT_EQ(KalvoInterferenceAbundance(interference), 0.25);
  KalvoDeleteInterference(interference);

  EXPECT_EQ(KalvoIsotopeSymbol(nullptr), 0);
  EXPECT_EQ(KalvoIsotopeAbundanceFormat(nullptr), 0);
  EXPECT_EQ(KalvoIsotopeMass(nullptr), 0.0);
  EXPECT_EQ(KalvoIsotopeAbundance(nullptr), 0.0);
  EXPECT_EQ(KalvoIsotopeRSF(nullptr), 0.0);
  EXPECT_EQ(KalvoInterferenceMass(nullptr), 0.0);
  EXPECT_EQ(KalvoInterferenceAbundance(nullptr), 0.0);
  EXPECT_EQ(KalvoInterferenceFormula(nullptr), nullptr);
  KalvoDeleteIsotope(nullptr);
  KalvoDeleteInterference(nullptr);
}
