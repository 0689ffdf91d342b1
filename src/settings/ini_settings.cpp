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

// Calls visit(line, section, key, value) for each key line, with the
// section null before the first section header; stops when visit returns
// true.  Line numbers count from 1.
template <class Visit>
void WalkIni(std::string_view text, Visit&& visit) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::optional<std::string_view> section;
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos) section = Trim(line.substr(1, close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (visit(number, section, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)))) return;
  }
}

}  // namespace

std::optional<WString> FindIniValue(std::string_view text, WStringView section, WStringView key) {
  std::optional<WString> found;
  WalkIni(text, [&](std::size_t, const std::optional<std::string_view>& inSection, std::string_view name,
                    std::string_view value) {
    if (!inSection || !SameName(*inSection, section) || !SameName(name, key)) return false;
    found = DecodeUtf8(value);
    return true;
  });
  return found;
}

std::vector<IniEntry> ListIniEntries(std::string_view text) {
  std::vector<IniEntry> entries;
  WalkIni(text, [&](std::size_t line, const std::optional<std::string_view>& section, std::string_view key,
                    std::string_view value) {
    entries.push_back(
        {line, section ? std::optional<std::string>(*section) : std::nullopt, std::string(key), std::string(value)});
    return false;
  });
  return entries;
}

}  // namespace kalvo
