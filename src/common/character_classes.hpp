// The character classes of the library's text formats, for any character
// type (a byte, a wide unit, or an int that may hold EOF).  Only ASCII
// belongs to them, whatever the locale.
#pragma once

namespace kalvo {

// Space, tab, line feed, vertical tab, form feed, carriage return.
template <typename Char>
constexpr bool IsWhiteSpace(Char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

template <typename Char>
constexpr bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

template <typename Char>
constexpr bool IsUpperCase(Char c) {
  return c >= 'A' && c <= 'Z';
}

template <typename Char>
constexpr bool IsLowerCase(Char c) {
  return c >= 'a' && c <= 'z';
}

template <typename Char>
constexpr bool IsAsciiLetter(Char c) {
  return IsUpperCase(c) || IsLowerCase(c);
}

}  // namespace kalvo
