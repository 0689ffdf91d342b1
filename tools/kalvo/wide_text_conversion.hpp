// Conversion between the UTF-8 of the command line and the terminal and the
// UTF-16 that the library takes and hands out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kalvo.h"

namespace kalvo::tool {

using WideText = std::basic_string<KalvoWideChar>;

// Empty when the text is not well-formed UTF-8.
std::optional<WideText> WideFromUtf8(std::string_view text);

// Zero-terminated UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
// Null gives empty text.
std::string Utf8FromWide(const KalvoWideChar* text);

}  // namespace kalvo::tool
