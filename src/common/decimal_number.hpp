// Decimal numbers as the library's files and settings write them: an
// optional sign, digits with an optional decimal point, and an optional
// exponent.  No "inf", "nan" or hexadecimal forms, and a number beyond the
// range of a double is not a number.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kalvo {

// Length of the longest prefix of `text` that forms a decimal number; 0
// when none does.  An exponent belongs to the number only when it has a
// digit ("1e5"; in "1e" and "1e+" the number is "1").
std::size_t ScanDecimal(std::string_view text);

// The value of the decimal number at the very start of `text` (no white
// space skipped); nothing when there is none or it lies beyond a double.
std::optional<double> LeadingDecimal(std::string_view text);

}  // namespace kalvo
