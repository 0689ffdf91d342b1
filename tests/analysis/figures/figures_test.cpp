// The rounding of figures: what the tables show of a number.

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "analysis/figures/figures.hpp"

namespace kalvo::analysis {
namespace {

TEST(Figures, RoundingRemovesWhatArithmeticLeaves) {
  EXPECT_EQ(ShortestNumber(PercentFigure(0.0738)), "7.38");
  EXPECT_EQ(ShortestNumber(MassFigure(39.9623831237 + 15.9949146193)), "55.957297743");
  const Distance distance = DistanceBetween(55.9349375, 55.9572977430);
  EXPECT_EQ(ShortestNumber(distance.DeltaMass), "0.022360243");
  ASSERT_TRUE(distance.ResolvingPower.has_value());
  EXPECT_EQ(ShortestNumber(*distance.ResolvingPower), "2501.54");
  EXPECT_FALSE(DistanceBetween(56.0, 56.0).ResolvingPower.has_value());
  // A ppm of nothing is undefined, not 0.
  EXPECT_FALSE(DistanceBetween(0.0, 0.1).DeltaPpm.has_value());
  EXPECT_TRUE(DistanceBetween(0.0, 0.1).ResolvingPower.has_value());
}

// Fixed places counted in integers, against the general formatter (what
// printf's %.*f writes): ties of the exact binary value to even, a minus
// before what rounds to zero, the largest counts and the smallest values,
// and a randomised sweep of magnitudes, signs and places.
TEST(Figures, FixedPlacesAreWhatTheGeneralFormatterWrites) {
  const auto general = [](double value, int places) {
    char text[512];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
    return std::string(text, written.ptr);
  };
  const double cases[] = {0.0,
                          -0.0,
                          0.125,
                          0.375,
                          2.5,
                          3.5,
                          -2.5,
                          1e-7,
                          -1e-7,
                          0.5e-6,
                          1.5e-6,
                          999.9999995,
                          55.93493554,
                          9.2233720368547e9,
                          9.3e9,
                          1e17,
                          9007199254740993.0,
                          1e300,
                          5e-324,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double value : cases) {
    for (int places = 0; places <= 12; ++places) {
      EXPECT_EQ(FixedFigureText(value, places), general(value, places)) << value << " at " << places;
    }
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    const double value = (unit(random) < 0.5 ? -1.0 : 1.0) * std::pow(10.0, -12.0 + 24.0 * unit(random));
    const int places = static_cast<int>(random() % 10);
    ASSERT_EQ(FixedFigureText(value, places), general(value, places)) << value << " at " << places;
    // The same value cut to fewer binary digits, where ties lie.
    const double coarse = std::ldexp(std::round(std::ldexp(value, 8)), -8);
    ASSERT_EQ(FixedFigureText(coarse, places), general(coarse, places)) << coarse << " at " << places;
  }
}

// The shortest text, made from a value's digits where it has at most 15
// significant ones, against the library's shortest formatter: which of the
// fixed and scientific forms is shorter (a tie to the fixed one), values a
// hair from a power of ten, the bounds of the quick way, what a rounding
// leaves, and random bits and magnitudes.  RoundedSignificant, which finds
// a value's first digit by comparisons, against floor(log10) the same way.
TEST(Figures, ShortestTextIsWhatTheShortestFormatterWrites) {
  const auto shortest = [](double value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
  };
  const auto byLogarithm = [](double value, int digits) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int places = digits - 1 - exponent;
    double unit = 1.0;
    for (int i = 0; i < std::abs(places); ++i) unit *= 10.0;
    const double count = std::round(places >= 0 ? value * unit : value / unit);
    return places >= 0 ? count / unit : count * unit;
  };
  std::vector<double> values = {
      0.0,    -0.0,     1.0,          0.1,     1e14,        1e15,     999999999999999.0, 1e-8,
      1.5e-5, 123456.0, 1e6,          1.2e6,   1e-5,        0.0001,   123456789012345.0, 5e-324,
      1e300,  -7.38,    55.957297743, 2501.54, 0.022360243, 1.0 / 3.0};
  for (int exponent = -12; exponent <= 17; ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (const double near : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), 9.5 * power}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> magnitude(-10.0, 17.0);
  for (int i = 0; i < 100000; ++i) {
    const double value = (random() % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, magnitude(random));
    values.push_back(value);
    values.push_back(RoundedSignificant(value, 1 + static_cast<int>(random() % 15)));
    values.push_back(RoundedDecimals(value, static_cast<int>(random() % 13)));
    values.push_back(std::bit_cast<double>(random()));
  }
  for (const double value : values) {
    if (!std::isfinite(value)) continue;
    char text[kShortestRoom];
    ASSERT_EQ(std::string(text, WriteShortest(text, value)), shortest(value)) << value;
    if (!(std::fabs(value) >= 1e-8 && std::fabs(value) <= 1e15)) continue;
    for (const int digits : {2, 6, 14}) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(RoundedSignificant(value, digits)),
                std::bit_cast<std::uint64_t>(byLogarithm(value, digits)))
          << value << " at " << digits;
    }
  }
}

}  // namespace
}  // namespace kalvo::analysis
