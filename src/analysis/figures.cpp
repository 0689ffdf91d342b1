#include "analysis/figures.hpp"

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

}  // namespace

double RoundedSignificant(double value, int digits) { return ThroughText(value, std::chars_format::general, digits); }

double RoundedDecimals(double value, int places) { return ThroughText(value, std::chars_format::fixed, places); }

Distance DistanceBetween(double targetMass, double mass) {
  const double delta = mass - targetMass;
  Distance distance;
  // Masses carry at most about 11 decimal places; a picounit is far below.
  distance.DeltaMass = RoundedDecimals(delta, 12);
  distance.DeltaPpm = targetMass != 0.0 ? RoundedDecimals(delta / targetMass * 1e6, 6) : 0.0;
  if (delta != 0.0) distance.ResolvingPower = RoundedSignificant(std::fabs(targetMass / delta), 6);
  return distance;
}

}  // namespace kalvo::analysis
