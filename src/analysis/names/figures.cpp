#include "analysis/names/figures.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/decimal_number.hpp"

namespace kalvo::analysis {

std::string ShortestNumber(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

namespace {

// A count below 2^128 as two halves.
struct Wide {
  std::uint64_t High = 0;
  std::uint64_t Low = 0;
};

// a * b for a below 2^53 and b below 2^32.
Wide Product(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t low = (a & 0xFFFFFFFFu) * b;  // below 2^64
  const std::uint64_t high = (a >> 32) * b;          // below 2^53
  Wide product;
  product.Low = low + (high << 32);
  product.High = (high >> 32) + (product.Low < low ? 1u : 0u);
  return product;
}

// The count of `places` decimal places that printf's %.*f rounds |value|
// to (the exact binary value, ties to even), where it is below 2^63 and
// the arithmetic is exact; none elsewhere.
std::optional<std::uint64_t> FixedCount(double value, std::uint64_t scale) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  if (fraction == 0.0) return 0;
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact
  const int shift = 53 - exponent;  // |value| = mantissa / 2^shift
  if (shift <= 0) return std::nullopt;
  const Wide product = Product(mantissa, scale);  // below 2^83
  if (shift >= 84) return 0;  // below 1/2: no tie either
  // Quotient and remainder of product / 2^shift.
  std::uint64_t quotient = 0;
  bool above = false;  // the remainder beyond half
  bool half = false;   // the remainder exactly half
  if (shift >= 64) {
    const int s = shift - 64;
    quotient = s == 0 ? product.High : product.High >> s;
    const std::uint64_t restHigh = s == 0 ? 0 : product.High & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t halfHigh = s == 0 ? 0 : std::uint64_t{1} << (s - 1);
    if (s == 0) {
      above = product.Low > (std::uint64_t{1} << 63);
      half = product.Low == (std::uint64_t{1} << 63);
    } else {
      above = restHigh > halfHigh || (restHigh == halfHigh && product.Low != 0);
      half = restHigh == halfHigh && product.Low == 0;
    }
  } else {
    if ((product.High >> shift) != 0) return std::nullopt;
    quotient = (product.Low >> shift) | (product.High << (64 - shift));
    const std::uint64_t rest = product.Low & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t halfRest = std::uint64_t{1} << (shift - 1);
    above = rest > halfRest;
    half = rest == halfRest;
  }
  if (above || (half && (quotient & 1u) != 0)) ++quotient;
  if (quotient >= (std::uint64_t{1} << 63)) return std::nullopt;
  return quotient;
}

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

std::string FixedFigureText(double value, int places) {
  constexpr int kCountedPlaces = 9;
  if (std::isfinite(value) && places >= 0 && places <= kCountedPlaces) {
    std::uint64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    if (const std::optional<std::uint64_t> count = FixedCount(value, scale)) {
      char text[48];
      char* end = text;
      if (std::signbit(value)) *end++ = '-';
      end = std::to_chars(end, text + sizeof text, *count / scale).ptr;
      if (places > 0) {
        *end++ = '.';
        std::uint64_t rest = *count % scale;
        for (int i = places - 1; i >= 0; --i) {
          end[i] = static_cast<char>('0' + rest % 10);
          rest /= 10;
        }
        end += places;
      }
      return std::string(text, end);
    }
  }
  char text[512];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  return error == std::errc() ? std::string(text, end) : ShortestNumber(value);
}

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
