// A settings file read once and answered from memory, as the library's
// INI reading answers it: the key lines its walker finds, the first in a
// section winning, names compared without regard to ASCII letter case.
// One reading serves every lookup, so a file of many component entries is
// read once, not once an entry, and every answer comes from the same text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/ini_settings.hpp"
#include "settings/settings_source.hpp"

namespace kalvo::analysis {

class SettingsSnapshot final : public SettingsSource {
 public:
  explicit SettingsSnapshot(const std::vector<IniEntry>& entries);

  std::int32_t ReadSetting(const WChar* section, const WChar* key, const WChar* defaultValue, WChar* value,
                           std::int32_t capacity, std::int32_t kind, std::int32_t flags) override;

  // The line that sets a key; names in any letter case.
  std::optional<long> LineOf(std::string_view section, std::string_view key) const;

 private:
  struct Setting {
    WString Value;
    long Line = 0;
  };
  const Setting* Find(std::string_view section, std::string_view key) const;

  std::map<std::pair<std::string, std::string>, Setting> First_;
};

}  // namespace kalvo::analysis
