#include "number_text.hpp"

#include <charconv>
#include <cstdio>

namespace kalvo::tool {

std::string ShortestText(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string();
}

std::string FixedText(double value, int places) {
  char text[512];
  const int length = std::snprintf(text, sizeof text, "%.*f", places, value);
  return length > 0 && static_cast<std::size_t>(length) < sizeof text ? std::string(text, static_cast<std::size_t>(length))
                                                                       : ShortestText(value);
}

std::string SignificantText(double value, int digits) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.*g", digits, value);
  return length > 0 && static_cast<std::size_t>(length) < sizeof text ? std::string(text, static_cast<std::size_t>(length))
                                                                       : ShortestText(value);
}

}  // namespace kalvo::tool
