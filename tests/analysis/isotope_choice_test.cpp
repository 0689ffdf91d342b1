#include "analysis/answers/isotope_choice.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kalvo::analysis {
namespace {

// Three isotopes of a made-up element: the most abundant has an
// interference that needs 2500, the next one that needs 1000, the third
// an isobar and an argide that needs 520.
std::vector<ChoiceIsotope> Isotopes() {
  return {
      {80.0, {{2500.0, 40.0, "oxide", {"Ar", "O"}}}},
      {15.0, {{1000.0, 3.0, "hydride", {"Ca", "H"}}}},
      {5.0, {{520000.0, 1.0, "isobar", {"Cr"}}, {520.0, 2.0, "argide", {"Ar", "Cl"}}}},
  };
}

TEST(IsotopeChoice, SeparatedMeansTheResolvingPowerReachesTheNeed) {
  EXPECT_TRUE(Separates(1024.0, 1024.0));
  EXPECT_FALSE(Separates(1023.0, 1024.0));
  EXPECT_FALSE(Separates(1e300, std::nullopt));  // masses that coincide
}

TEST(IsotopeChoice, RecommendsTheMostAbundantFreeIsotopeElseTheLowestFigure) {
  const struct {
    double Resolution;
    std::size_t Recommended;
    bool AnyFree;
  } cases[] = {
      {3000.0, 0, true},  // the main isotope is free
      {1500.0, 1, true},  // it is not: the most abundant free one
      {500.0, 1, false},  // none is: 3/15 = 0.2 beats 40/80 and 3/5
  };
  for (const auto& c : cases) {
    const IsotopeChoice choice = ChooseIsotope(Isotopes(), {c.Resolution, {}, {}});
    EXPECT_EQ(choice.Recommended, c.Recommended) << c.Resolution;
    EXPECT_EQ(choice.AnyFree, c.AnyFree) << c.Resolution;
  }
}

TEST(IsotopeChoice, EachIsotopeGetsItsCountsHardestWorstAndFigure) {
  const IsotopeChoice choice = ChooseIsotope(Isotopes(), {600.0, {}, {}});
  const IsotopeAssessment& third = choice.Isotopes[2];
  EXPECT_EQ(third.InWindow, 2u);
  EXPECT_EQ(third.Unresolved, 1u);  // the argide is separated
  EXPECT_EQ(third.Hardest, 0u);
  EXPECT_EQ(third.Worst, 0u);
  EXPECT_DOUBLE_EQ(third.Screening, 1.0 / 5.0);
  EXPECT_DOUBLE_EQ(choice.Isotopes[0].Screening, 40.0 / 80.0);
  // Coinciding masses are the hardest of all.
  const std::vector<ChoiceIsotope> coinciding{{50.0, {{9e9, 1.0, "isobar", {}}, {std::nullopt, 1.0, "other", {}}}}};
  EXPECT_EQ(ChooseIsotope(coinciding, {1e12, {}, {}}).Isotopes[0].Hardest, 1u);
}

TEST(IsotopeChoice, ConcentrationsAndFormationFactorsScaleTheFigure) {
  // Ca at 1000 times the analyte makes the hydride count; an oxide factor
  // of 0.02 makes the oxide small.
  const ChoiceConditions conditions{500.0, {{"Ca", 1000.0}}, {{"oxide", 0.02}}};
  const IsotopeChoice choice = ChooseIsotope(Isotopes(), conditions);
  EXPECT_DOUBLE_EQ(choice.Isotopes[0].Screening, 40.0 * 0.02 / 80.0);
  EXPECT_DOUBLE_EQ(choice.Isotopes[1].Screening, 3.0 * 1000.0 / 15.0);
  EXPECT_EQ(choice.Recommended, 0u);
  // An element that occurs twice counts twice.
  const std::vector<ChoiceIsotope> twice{{50.0, {{10.0, 1.0, "other polyatomic", {"Ca", "Ca"}}}}};
  EXPECT_DOUBLE_EQ(ChooseIsotope(twice, {1.0, {{"Ca", 10.0}}, {}}).Isotopes[0].Screening, 100.0 / 50.0);
}

TEST(IsotopeChoice, NoInterferenceAndNoIsotope) {
  const IsotopeChoice clean = ChooseIsotope({{100.0, {}}}, {300.0, {}, {}});
  EXPECT_EQ(clean.Recommended, 0u);
  EXPECT_TRUE(clean.AnyFree);
  EXPECT_FALSE(clean.Isotopes[0].Hardest.has_value());
  EXPECT_FALSE(clean.Isotopes[0].Worst.has_value());
  EXPECT_FALSE(ChooseIsotope({}, {300.0, {}, {}}).Recommended.has_value());
}

}  // namespace
}  // namespace kalvo::analysis
