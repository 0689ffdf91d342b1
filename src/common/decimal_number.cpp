#include "common/decimal_number.hpp"

#include <charconv>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_to_chars)
#  include <cerrno>
#  include <cmath>
#  include <cstdlib>
#  include <string>
#endif

#include "common/character_classes.hpp"

namespace kalvo {

std::size_t ScanDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

std::optional<double> LeadingDecimal(std::string_view text) {
  const std::size_t length = ScanDecimal(text);
  if (length == 0) return std::nullopt;
  std::string_view number = text.substr(0, length);
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0.0;
#if defined(__cpp_lib_to_chars)
  // from_chars reads the C locale's form whatever locale the host set.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
#else
  // A C++ library without from_chars for doubles (the WebAssembly one,
  // whose C library has the C locale only): strtod, refused where from_chars
  // is, on overflow and on an underflow to zero.
  const std::string digits(number);
  char* end = nullptr;
  errno = 0;
  value = std::strtod(digits.c_str(), &end);
  if (end != digits.c_str() + digits.size()) return std::nullopt;
  if (errno == ERANGE && (value == 0.0 || std::isinf(value))) return std::nullopt;
#endif
  return value;
}

}  // namespace kalvo
