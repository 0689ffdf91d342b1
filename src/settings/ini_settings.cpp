#include "settings/ini_settings.hpp"

#include "common/utf8_encoding.hpp"

namespace kalvo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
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
