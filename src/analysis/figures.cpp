#include "analysis/figures.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kalvo::analysis {

std::string ShortestNumber(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

double RoundedSignificant(double value, int digits) {
  if (!std::isfinite(value) || value == 0.0) return value;
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return std::strtod(text, nullptr);
}

double RoundedDecimals(double value, int places) {
  if (!std::isfinite(value)) return value;
  char text[512];
  const int length = std::snprintf(text, sizeof text, "%.*f", places, value);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return value;
  return std::strtod(text, nullptr);
}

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
