#include "analysis/figures/figures.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/decimal_number.hpp"

namespace kalvo::analysis {

namespace {

// The powers of ten that a double holds exactly.
constexpr int kExactTens = 22;
constexpr std::array<double, kExactTens + 1> kTens = [] {
  std::array<double, kExactTens + 1> tens{};
  double power = 1.0;
  for (double& ten : tens) {
    ten = power;
    power *= 10.0;
  }
  return tens;
}();

// The powers of ten below 1, as the nearest doubles.
constexpr std::array<double, kExactTens + 1> kTenths = [] {
  std::array<double, kExactTens + 1> tenths{};
  for (std::size_t i = 0; i < tenths.size(); ++i) tenths[i] = 1.0 / kTens[i];
  return tenths;
}();

// The power of ten of a magnitude's first digit, 10^-22 to 10^22, by
// comparing it with the powers; floor(log10) elsewhere.  Exact but within
// a hair of a power of ten (which a power below 1 stands for only nearly).
int TenExponentNear(double magnitude) {
  if (magnitude >= 1.0 && magnitude < kTens[kExactTens]) {
    int exponent = 0;
    while (magnitude >= kTens[static_cast<std::size_t>(exponent + 1)]) ++exponent;
    return exponent;
  }
  if (magnitude < 1.0 && magnitude >= kTenths[kExactTens]) {
    int exponent = -1;
    while (magnitude < kTenths[static_cast<std::size_t>(-exponent)]) --exponent;
    return exponent;
  }
  return static_cast<int>(std::floor(std::log10(magnitude)));
}

// floor(log10(magnitude)) as the library's log10 gives it, which a
// magnitude within a hair below a power of ten may round up to that power:
// the comparison where the magnitude is clear of every power (the
// logarithm's error is far below what this margin leaves it from an
// integer), log10 itself near one.
int TenExponent(double magnitude) {
  constexpr double kMargin = 1e-12;
  const int exponent = TenExponentNear(magnitude);
  if (exponent < -kExactTens || exponent >= kExactTens) return static_cast<int>(std::floor(std::log10(magnitude)));
  const double below =
      exponent >= 0 ? kTens[static_cast<std::size_t>(exponent)] : kTenths[static_cast<std::size_t>(-exponent)];
  const double above = exponent + 1 >= 0 ? kTens[static_cast<std::size_t>(exponent + 1)]
                                         : kTenths[static_cast<std::size_t>(-exponent - 1)];
  if (magnitude < below * (1.0 + kMargin) || magnitude > above * (1.0 - kMargin)) {
    return static_cast<int>(std::floor(std::log10(magnitude)));
  }
  return exponent;
}

// Digits a double holds whatever they are: two decimals of this many
// significant digits or fewer are never the same double.
constexpr int kSureDigits = 15;
constexpr double kSureCount = 1e15;  // 10^kSureDigits
constexpr double kLeastSureCount = 1e14;

// `count`'s last `digits` decimal digits written at `text`, leading zeros
// and all.
void WritePairs(char* text, int digits, std::uint32_t count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  int at = digits;
  for (; at >= 2; at -= 2) {
    const std::uint32_t pair = (count % 100u) * 2u;
    count /= 100u;
    text[at - 2] = kPairs[pair];
    text[at - 1] = kPairs[pair + 1];
  }
  if (at == 1) text[0] = static_cast<char>('0' + count % 10u);
}

// Writes the magnitude given by the `digits` characters of `text` (no
// trailing zero) times 10^exponent, in the fixed or the scientific form,
// whichever is shorter, the fixed one on a tie: what std::to_chars writes
// for the shortest digits of a double.
char* WriteDigits(char* out, const char* text, int digits, int exponent) {
  // The scientific exponent: of the first digit.
  const int scientific = exponent + digits - 1;
  const int exponentDigits = std::abs(scientific) >= 100 ? 3 : 2;
  const int scientificLength = digits + (digits > 1 ? 1 : 0) + 2 + exponentDigits;
  const int fixedLength = scientific >= 0 ? std::max(digits, scientific + 1) + (digits > scientific + 1 ? 1 : 0)
                                          : 2 + (-scientific - 1) + digits;
  if (fixedLength <= scientificLength) {
    if (scientific >= 0) {
      const int whole = scientific + 1;
      for (int i = 0; i < whole; ++i) *out++ = i < digits ? text[i] : '0';
      if (digits > whole) {
        *out++ = '.';
        for (int i = whole; i < digits; ++i) *out++ = text[i];
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -scientific - 1; ++i) *out++ = '0';
      for (int i = 0; i < digits; ++i) *out++ = text[i];
    }
    return out;
  }
  *out++ = text[0];
  if (digits > 1) {
    *out++ = '.';
    for (int i = 1; i < digits; ++i) *out++ = text[i];
  }
  *out++ = 'e';
  *out++ = scientific < 0 ? '-' : '+';
  int magnitude = std::abs(scientific);
  for (int i = exponentDigits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  return out + exponentDigits;
}

}  // namespace

void AppendInteger(std::string& text, std::int64_t value) {
  char figure[24];  // room for any 64-bit integer and its sign
  text.append(figure, std::to_chars(figure, figure + sizeof figure, value).ptr);
}

char* WriteShortest(char* first, double value) {
  // A value of at most kSureDigits significant digits, 10^-8 to below
  // 10^15: its digits rounded to kSureDigits, and checked to read back as
  // the value by one exact division.  Then no other decimal of that many
  // digits or fewer is the same double, so that those digits, trailing
  // zeros dropped, are the shortest.
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e-8 && magnitude < kSureCount) {
    // The power of ten of the first digit; a wrong one fails the checks.
    const int places = kSureDigits - 1 - TenExponentNear(magnitude);
    if (places >= 0 && places <= kExactTens) {
      const double count = std::round(magnitude * kTens[static_cast<std::size_t>(places)]);
      if (count >= kLeastSureCount && count < kSureCount &&
          count / kTens[static_cast<std::size_t>(places)] == magnitude) {
        // The 15 digits, two halves of 7 and 8 in 32-bit arithmetic, then
        // their trailing zeros dropped.
        char text[kSureDigits];
        const auto whole = static_cast<std::uint64_t>(count);
        WritePairs(text, 7, static_cast<std::uint32_t>(whole / 100000000u));
        WritePairs(text + 7, 8, static_cast<std::uint32_t>(whole % 100000000u));
        int shown = kSureDigits;
        while (text[shown - 1] == '0') --shown;
        char* out = first;
        if (std::signbit(value)) *out++ = '-';
        return WriteDigits(out, text, shown, kSureDigits - shown - places);
      }
    }
  }
  const auto [end, error] = std::to_chars(first, first + kShortestRoom, value);
  if (error == std::errc()) return end;
  *first = '0';
  return first + 1;
}

std::string ShortestNumber(double value) {
  char text[kShortestRoom];
  return std::string(text, WriteShortest(text, value));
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
  const std::uint64_t high = (a >> 32) * b;         // below 2^53
  Wide product;
  product.Low = low + (high << 32);
  product.High = (high >> 32) + (product.Low < low ? 1u : 0u);
  return product;
}

// The count of `places` decimal places that printf's %.*f rounds |value|
// to (the exact binary value, ties to even), where it is below 2^63 and
// the arithmetic is exact; none elsewhere.
std::optional<std::uint64_t> FixedCount(double value, std::uint64_t scale) {
  // |value| = mantissa / 2^shift, the mantissa of 53 bits: read from the
  // bits of a normal value, by frexp for a subnormal one.
  const auto bits = std::bit_cast<std::uint64_t>(std::fabs(value));
  const auto biased = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = 0;
  int shift = 0;
  if (biased != 0) {
    mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    shift = 1075 - biased;
  } else {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    if (fraction == 0.0) return 0;
    mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact
    shift = 53 - exponent;
  }
  if (shift <= 0) return std::nullopt;
  const Wide product = Product(mantissa, scale);  // below 2^83
  if (shift >= 84) return 0;                      // below 1/2: no tie either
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
double ExactPowerOfTen(int exponent) { return kTens[static_cast<std::size_t>(exponent)]; }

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
  const int exponent = TenExponent(std::fabs(value));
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
