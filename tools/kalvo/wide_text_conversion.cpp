#include "wide_text_conversion.hpp"

#include "common/utf8_encoding.hpp"

namespace kalvo::tool {

std::optional<WideText> WideFromUtf8(std::string_view text) {
  bool malformed = false;
  WideText wide = DecodeUtf8(text, &malformed);
  if (malformed) return std::nullopt;
  return wide;
}

std::string Utf8FromWide(const KalvoWideChar* text) {
  if (text == nullptr) return std::string();
  return EncodeUtf8(WStringView(text));
}

}  // namespace kalvo::tool
