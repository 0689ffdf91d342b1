// Wide text as the exported interface carries it: UTF-16 units of
// KalvoWideChar, zero-terminated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kalvo.h"

namespace kalvo {

using WChar = KalvoWideChar;
using WString = std::basic_string<WChar>;
using WStringView = std::basic_string_view<WChar>;

// A constant wide text built at compile time from an ASCII literal, so that
// the same source serves wchar_t and char16_t targets.
template <std::size_t N>
struct WideLiteral {
  WChar text[N]{};
  constexpr WideLiteral(const char (&ascii)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = static_cast<WChar>(static_cast<unsigned char>(ascii[i]));
  }
  constexpr const WChar* c_str() const { return text; }
  constexpr WStringView view() const { return WStringView(text, N - 1); }
};

// Widens ASCII (or 8-bit) text unit by unit, each byte keeping its value.
inline WString Widen(std::string_view bytes) {
  WString out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) out.push_back(static_cast<WChar>(c));
  return out;
}

// Length of zero-terminated wide text, reading at most limit units; returns
// limit when no terminator comes before it.
inline std::size_t BoundedLength(const WChar* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

// Copies text into a room of `room` units (terminator included), cutting it
// when it does not fit.  Returns false when it was cut.
inline bool CopyBounded(WStringView text, WChar* destination, std::size_t room) {
  if (room == 0) return false;
  const std::size_t n = text.size() < room - 1 ? text.size() : room - 1;
  for (std::size_t i = 0; i < n; ++i) destination[i] = text[i];
  destination[n] = 0;
  return n == text.size();
}

}  // namespace kalvo
