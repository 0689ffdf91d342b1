// The library's settings source: the one a host installed, or the carried
// source with the settings file named by KALVO_SETTINGS on top of it.
#include <optional>

#include "platform/platform.hpp"
#include "settings/ini_settings.hpp"
#include "settings/settings_source.hpp"

namespace kalvo {
namespace {

// Reads the file at every lookup, so an edited file takes effect at once.
class SettingsFileSource final : public SettingsSource {
 public:
  std::int32_t ReadSetting(const WChar* section, const WChar* key, const WChar*, WChar* value,
                           std::int32_t capacity, std::int32_t, std::int32_t) override {
    if (section == nullptr || key == nullptr || value == nullptr || capacity < 0) return 0;
    const std::optional<std::string> text = platform::ReadSettingsFile();
    if (!text) return 0;
    std::optional<WString> found = FindIniValue(*text, WStringView(section), WStringView(key));
    if (!found) return 0;
    // Cut to the capacity, never between the halves of a surrogate pair.
    std::size_t length = found->size() < static_cast<std::size_t>(capacity) ? found->size()
                                                                            : static_cast<std::size_t>(capacity);
    if (length < found->size() && length > 0 && (*found)[length - 1] >= 0xD800 && (*found)[length - 1] <= 0xDBFF) {
      --length;
    }
    CopyBounded(WStringView(*found).substr(0, length), value, length + 1);
    return 1;
  }
};

SettingsFileSource gDefaultSource;
SettingsSource* gSource = nullptr;

}  // namespace

SettingsSource& Settings() { return gSource != nullptr ? *gSource : gDefaultSource; }

void UseSettingsSource(SettingsSource* source) { gSource = source; }

}  // namespace kalvo
