#include "settings/ini_settings.hpp"

namespace kalvo {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Decodes UTF-8 into UTF-16; each malformed sequence becomes U+FFFD.
WString DecodeUtf8(std::string_view bytes) {
  WString out;
  auto put = [&out](char32_t c) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<WChar>(0xD800 + (c >> 10)));
      out.push_back(static_cast<WChar>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<WChar>(c));
    }
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      put(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      put(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int taken = 0;
    while (taken < extra && j < bytes.size() && (static_cast<unsigned char>(bytes[j]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<unsigned char>(bytes[j]) & 0x3F);
      ++j, ++taken;
    }
    if (taken < extra || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      put(kReplacement);
      i = taken < extra ? j : i + 1 + static_cast<std::size_t>(extra);
      continue;
    }
    put(c);
    i = j;
  }
  return out;
}

WChar LowerAscii(WChar c) { return (c >= 'A' && c <= 'Z') ? static_cast<WChar>(c + ('a' - 'A')) : c; }

bool SameName(std::string_view utf8, WStringView wanted) {
  const WString name = DecodeUtf8(utf8);
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (LowerAscii(name[i]) != LowerAscii(wanted[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<WString> FindIniValue(std::string_view text, WStringView section, WStringView key) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool inSection = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos) inSection = SameName(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (SameName(Trim(line.substr(0, equals)), key)) return DecodeUtf8(Trim(line.substr(equals + 1)));
  }
  return std::nullopt;
}

}  // namespace kalvo
