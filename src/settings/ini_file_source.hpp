// A settings source that reads an INI settings file at every lookup, so an
// edited file takes effect at once.
#pragma once

#include <optional>
#include <string>

#include "settings/settings_source.hpp"

namespace kalvo {

// Answers a lookup from the text of a settings file (none: not found).  A
// value beyond `capacity` units is cut to it, never between the halves of a
// surrogate pair.
std::int32_t AnswerFromIniText(const std::optional<std::string>& text, const WChar* section, const WChar* key,
                               WChar* value, std::int32_t capacity);

// The settings file at a path the caller gives, opened as the library
// opens its data files.  A file that does not read answers every lookup
// with not found.
class IniFileSource final : public SettingsSource {
 public:
  explicit IniFileSource(WString path) : Path_(std::move(path)) {}

  std::int32_t ReadSetting(const WChar* section, const WChar* key, const WChar* defaultValue, WChar* value,
                           std::int32_t capacity, std::int32_t kind, std::int32_t flags) override;

 private:
  WString Path_;
};

}  // namespace kalvo
