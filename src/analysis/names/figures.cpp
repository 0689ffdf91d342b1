#include "analysis/names/figures.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "common/decimal_number.hpp"

namespace kalvo::analysis {

std::string ShortestNumber(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

namespace {

// The value written in a format and read back: the double nearest to the
// decimal text.
double ThroughText(double value, std::chars_format format, int precision) {
  if (!std::isfinite(value) || value == 0.0) return value;
  char text[512];
  const auto written = std::to_chars(text, text + sizeof text, value, format, precision);
  if (written.ec != std::errc()) return value;
  return LeadingDecimal(std::string_view(text, static_cast<std::size_t>(written.ptr - text))).value_or(value);
}

// 10 to the power `exponent` exactly, for 0 <= exponent <= 22.
double ExactPowerOfTen(int exponent) {
  double power = 1.0;
  for (int i = 0; i < exponent; ++i) power *= 10.0;
  return power;
}

// The value at `places` decimal places (negative: to tens, hundreds...):
// an integer count of that unit, scaled back by one exact multiplication or
// division, is the double nearest to the decimal the count stands for.
// Beyond an exact power of ten or a count of 2^53 the text does it.
double RoundedToPlaces(double value, int places, std::chars_format format, int precision) {
  constexpr int kExactPowers = 22;
  constexpr double kExactCount = 9007199254740992.0;  // 2^53
  if (!std::isfinite(value) || value == 0.0) return value;
  if (places >= -kExactPowers && places <= kExactPowers) {
    const double unit = ExactPowerOfTen(places >= 0 ? places : -places);
    const double count = std::round(places >= 0 ? value * unit : value / unit);
    if (std::fabs(count) < kExactCount) return places >= 0 ? count / unit : count * unit;
  }
  return ThroughText(value, format, precision);
}

}  // namespace

double RoundedSignificant(double value, int digits) {
  if (!std::isfinite(value) || value == 0.0) return value;
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return RoundedToPlaces(value, digits - 1 - exponent, std::chars_format::general, digits);
}

double RoundedDecimals(double value, int places) {
  return RoundedToPlaces(value, places, std::chars_format::fixed, places);
}

int MassNumberOf(double mass) {
  constexpr double kLargest = 1e9;
  const double nominal = std::trunc(mass + 0.5);
  return std::fabs(nominal) < kLargest ? static_cast<int>(nominal) : 0;
}

Distance DistanceBetween(double targetMass, double mass) {
  const double delta = mass - targetMass;
  Distance distance;
  // Masses carry at most about 11 decimal places; a picounit is far below.
  distance.DeltaMass = RoundedDecimals(delta, 12);
  if (targetMass != 0.0) distance.DeltaPpm = RoundedDecimals(delta / targetMass * 1e6, 6);
  if (delta != 0.0) distance.ResolvingPower = RoundedSignificant(std::fabs(targetMass / delta), 6);
  return distance;
}

}  // namespace kalvo::analysis
