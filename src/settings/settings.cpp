// The library's settings source: the one a host installed, or the carried
// source with the settings file named by KALVO_SETTINGS on top of it.
#include <optional>

#include "platform/platform.hpp"
#include "settings/ini_file_source.hpp"
#include "settings/settings_source.hpp"

namespace kalvo {
namespace {

// The file KALVO_SETTINGS names, read at every lookup, so an edited file
// takes effect at once.
class SettingsFileSource final : public SettingsSource {
 public:
  std::int32_t ReadSetting(const WChar* section, const WChar* key, const WChar*, WChar* value, std::int32_t capacity,
                           std::int32_t, std::int32_t) override {
    if (section == nullptr || key == nullptr || value == nullptr || capacity < 0) return 0;
    return AnswerFromIniText(platform::ReadSettingsFile(), section, key, value, capacity);
  }
};

SettingsFileSource gDefaultSource;
SettingsSource* gSource = nullptr;

}  // namespace

void WriteFoundValue(WStringView text, WChar* value, std::int32_t capacity) {
  const std::size_t room = capacity < 0 ? 0 : static_cast<std::size_t>(capacity);
  std::size_t length = text.size() < room ? text.size() : room;
  if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  CopyBounded(text.substr(0, length), value, length + 1);
}

SettingsSource& Settings() { return gSource != nullptr ? *gSource : gDefaultSource; }

void UseSettingsSource(SettingsSource* source) { gSource = source; }

}  // namespace kalvo
