#include "analysis/choice/isotope_choice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kalvo::analysis {
namespace {

// Three isotopes of a made-up element, counted for 1 s without dark noise:
// the main one (10000 counts/s) keeps 5 % of an interference, the second
// (400 counts/s) keeps nothing, the third (25 counts/s) keeps nothing but
// its own hydride.
std::vector<ChoiceIsotope> Isotopes() {
  ChoiceInterference left{0.05, 3.0, false, false, 2500.0};
  ChoiceInterference separated{0.0, 10.0, false, true, 900.0};
  ChoiceInterference ownHydride{0.5, 10.0, true, false, std::nullopt};
  return {{80.0, 10000.0, {left}}, {15.0, 400.0, {separated}}, {5.0, 25.0, {ownHydride}}};
}

TEST(IsotopeChoice, BiasPrecisionAndFigureOfEachIsotope) {
  const IsotopeChoice choice = ChooseIsotope(Isotopes(), {1.0, 0.0});
  const IsotopeAssessment& main = choice.Isotopes[0];
  EXPECT_DOUBLE_EQ(main.Bias, 0.05);
  EXPECT_DOUBLE_EQ(main.BiasLow, 0.05 / 3.0);
  EXPECT_DOUBLE_EQ(main.BiasHigh, 0.15);
  // The interference's counts add to the noise: sqrt(10500) / 10000.
  EXPECT_DOUBLE_EQ(main.Precision, std::sqrt(10500.0) / 10000.0);
  EXPECT_DOUBLE_EQ(main.Figure, std::hypot(0.05, std::sqrt(10500.0) / 10000.0));
  EXPECT_EQ(main.Worst, 0u);
  EXPECT_EQ(main.Unresolved, 1u);
  // The analyte's own hydride is calibrated with it: no bias, but its
  // counts are noise all the same.
  const IsotopeAssessment& third = choice.Isotopes[2];
  EXPECT_EQ(third.Bias, 0.0);
  EXPECT_FALSE(third.Worst.has_value());
  EXPECT_DOUBLE_EQ(third.Precision, std::sqrt(25.0 + 12.5) / 25.0);
  // No R separates the hydride: it is the hardest.
  EXPECT_EQ(third.Hardest, 0u);
}

TEST(IsotopeChoice, RecommendsTheLowestFigureNotTheFreeOne) {
  const struct {
    double CountingTime;
    std::size_t Recommended;
  } cases[] = {
      {1.0, 1},    // 5 % bias with 1 % precision (0.051) against 5 % precision alone
      {100.0, 1},  // longer counting: the second's precision is 0.5 %, far below the main's bias
      {0.01, 0},   // short counting: the second's 50 % imprecision is worse than the main's bias
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseIsotope(Isotopes(), {c.CountingTime, 0.0}).Recommended, c.Recommended) << c.CountingTime;
  }
  // Without interferences, equal figures go to the more abundant isotope.
  const std::vector<ChoiceIsotope> twins{{40.0, 100.0, {}}, {60.0, 100.0, {}}};
  EXPECT_EQ(ChooseIsotope(twins, {1.0, 0.0}).Recommended, 1u);
  // An isotope with no signal cannot be measured at all.
  const std::vector<ChoiceIsotope> silent{{40.0, 0.0, {}}, {60.0, 1.0, {}}};
  const IsotopeChoice choice = ChooseIsotope(silent, {1.0, 0.0});
  EXPECT_TRUE(std::isinf(choice.Isotopes[0].Precision));
  EXPECT_EQ(choice.Recommended, 1u);
}

// Two isotopes whose signals count without noise to speak of, each biased
// by one interference the model predicts to a factor of 3.
std::vector<ChoiceIsotope> Pair(double abundantBias, double rareBias) {
  const auto isotope = [](double abundance, double bias) {
    return ChoiceIsotope{abundance, 1e12, {{bias, 3.0, false, false, std::nullopt}}};
  };
  return {isotope(90.0, abundantBias), isotope(0.3, rareBias)};
}

TEST(IsotopeChoice, FiguresTheModelCannotRankAreNotRankedAndAreNamed) {
  const struct {
    double AbundantBias, RareBias;
    std::size_t Recommended;
    std::vector<std::size_t> Rivals;
  } cases[] = {
      {10.2, 9.97, 0, {1}},  // equal to the two figures a verdict shows: the more abundant
      {0.10, 0.05, 1, {0}},  // the rare one lower, but the ranges of a factor of 3 overlap
      {0.01, 1.0, 0, {}},    // 100 times apart: the ranges cannot meet
  };
  for (const auto& c : cases) {
    const IsotopeChoice choice = ChooseIsotope(Pair(c.AbundantBias, c.RareBias), {1.0, 0.0});
    EXPECT_EQ(choice.Recommended, c.Recommended) << c.AbundantBias << " against " << c.RareBias;
    EXPECT_EQ(choice.Rivals, c.Rivals) << c.AbundantBias << " against " << c.RareBias;
  }
}

}  // namespace
}  // namespace kalvo::analysis
