#include "analysis/files/settings_snapshot.hpp"

#include "analysis/names/argument_text.hpp"
#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {

SettingsSnapshot::SettingsSnapshot(const std::vector<IniEntry>& entries) {
  for (const IniEntry& entry : entries) {
    // A key before any section belongs to none and answers no lookup.
    if (!entry.Section) continue;
    First_.try_emplace({LowerAscii(*entry.Section), LowerAscii(entry.Key)},
                       Setting{DecodeUtf8(entry.Value), static_cast<long>(entry.Line)});
  }
}

const SettingsSnapshot::Setting* SettingsSnapshot::Find(std::string_view section, std::string_view key) const {
  const auto found = First_.find({LowerAscii(section), LowerAscii(key)});
  return found == First_.end() ? nullptr : &found->second;
}

std::int32_t SettingsSnapshot::ReadSetting(const WChar* section, const WChar* key, const WChar*, WChar* value,
                                           std::int32_t capacity, std::int32_t, std::int32_t) {
  if (section == nullptr || key == nullptr || value == nullptr || capacity < 0) return 0;
  const Setting* setting = Find(EncodeUtf8(WStringView(section)), EncodeUtf8(WStringView(key)));
  if (setting == nullptr) return 0;
  // Cut as the library's own reading of the file cuts.
  WriteFoundValue(setting->Value, value, capacity);
  return 1;
}

std::optional<long> SettingsSnapshot::LineOf(std::string_view section, std::string_view key) const {
  const Setting* setting = Find(section, key);
  if (setting == nullptr) return std::nullopt;
  return setting->Line;
}

}  // namespace kalvo::analysis
