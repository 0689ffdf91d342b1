#include "settings/setting_keys.hpp"

#include "platform/platform.hpp"
#include "settings/settings_source.hpp"

namespace kalvo {

std::string ComponentEntryKey(std::size_t index) {
  const std::string digits = std::to_string(index);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

WString SettingNameText(const SettingName& name) {
  if (name.StringId == 0) return Widen(name.Text);
  WChar text[kSettingRoom] = {};
  platform::LoadModuleString(name.StringId, text, kSettingRoom - 1);
  return WString(text, BoundedLength(text, kSettingRoom));
}

}  // namespace kalvo
