// Element symbol codes: one or two 8-bit characters in a 16-bit value, and
// the case fold under which two codes are compared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/wide_text.hpp"

namespace kalvo {

using SymbolCode = std::uint16_t;

// Sets the lower-case bit of each non-zero byte, so that ASCII letters of
// either case compare equal while the two forms of a one-letter symbol
// (letter high or low) stay apart.
constexpr SymbolCode FoldSymbol(SymbolCode code) {
  unsigned folded = code;
  if ((code & 0xFF00u) != 0) folded |= 0x2000u;
  if ((code & 0x00FFu) != 0) folded |= 0x0020u;
  return static_cast<SymbolCode>(folded);
}

// The code of the first two characters of a text, as written: text[0] * 256
// + text[1] modulo 65536.  Null and empty text give 0 without reading behind
// the terminator.
constexpr SymbolCode SymbolFromText(const WChar* text) {
  if (text == nullptr || text[0] == 0) return 0;
  const auto first = static_cast<std::uint16_t>(text[0]);
  const auto second = static_cast<std::uint16_t>(text[1]);
  return static_cast<SymbolCode>((static_cast<unsigned>(first) * 256u + second) & 0xFFFFu);
}

// The code of a symbol word as a file writes it: its first byte high, its
// second byte (or 0) low.
constexpr SymbolCode SymbolFromWord(std::string_view word) {
  const auto first = word.empty() ? 0u : static_cast<unsigned char>(word[0]);
  const auto second = word.size() > 1 ? static_cast<unsigned char>(word[1]) : 0u;
  return static_cast<SymbolCode>(first * 256u + second);
}

// A code's characters as the library writes them into formulas and
// pictures: the high byte, then the low byte unless it is 0.
template <typename Char>
std::basic_string<Char> SymbolCharacters(SymbolCode code) {
  std::basic_string<Char> text(1, static_cast<Char>(code >> 8));
  if ((code & 0xFFu) != 0) text.push_back(static_cast<Char>(code & 0xFFu));
  return text;
}

// Writes a code as text: three units when the high byte is set (the second
// zero when the low byte is), else the low byte and a terminator.
inline WChar* SymbolToText(WChar* destination, SymbolCode code) {
  if (destination == nullptr) return nullptr;
  const auto high = static_cast<WChar>(code >> 8);
  const auto low = static_cast<WChar>(code & 0xFFu);
  if (high != 0) {
    destination[0] = high;
    destination[1] = low;
    destination[2] = 0;
  } else {
    destination[0] = low;
    destination[1] = 0;
  }
  return destination;
}

}  // namespace kalvo
