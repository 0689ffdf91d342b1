// The settings file: INI text in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/wide_text.hpp"

namespace kalvo {

// The value of `key` in `section` of INI text: sections and keys matched
// without regard to ASCII letter case, white space around names and values
// trimmed, the first occurrence winning, lines starting with ';' or '#'
// ignored, keys before any section belonging to none.  The value comes back
// as UTF-16, with U+FFFD for bytes that are not UTF-8.
std::optional<WString> FindIniValue(std::string_view text, WStringView section, WStringView key);

// One key line of INI text, as FindIniValue reads it, for checking a file.
struct IniEntry {
  std::size_t Line = 0;                // from 1
  std::optional<std::string> Section;  // none before the first section header
  std::string Key;
  std::string Value;
};

// Every key line, in the order of the text.
std::vector<IniEntry> ListIniEntries(std::string_view text);

}  // namespace kalvo
