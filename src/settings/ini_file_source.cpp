#include "settings/ini_file_source.hpp"

#include "platform/file_contents.hpp"
#include "platform/file_limits.hpp"
#include "platform/platform.hpp"
#include "settings/ini_settings.hpp"

namespace kalvo {
namespace {

// Room of a settings file's converted name: any path a platform opens.
constexpr std::size_t kSettingsFileNameRoom = 32768;

}  // namespace

std::int32_t AnswerFromIniText(const std::optional<std::string>& text, const WChar* section, const WChar* key,
                               WChar* value, std::int32_t capacity) {
  if (section == nullptr || key == nullptr || value == nullptr || capacity < 0) return 0;
  if (!text) return 0;
  std::optional<WString> found = FindIniValue(*text, WStringView(section), WStringView(key));
  if (!found) return 0;
  WriteFoundValue(*found, value, capacity);
  return 1;
}

std::int32_t IniFileSource::ReadSetting(const WChar* section, const WChar* key, const WChar*, WChar* value,
                                        std::int32_t capacity, std::int32_t, std::int32_t) {
  if (section == nullptr || key == nullptr || value == nullptr || capacity < 0) return 0;
  std::optional<std::string> text;
  if (const platform::File file = platform::OpenTextForReading(Path_, kSettingsFileNameRoom)) {
    // A file beyond what a settings file holds reads as none.
    text = platform::ReadContents(file.get(), platform::kSettingsFileLimit);
  }
  return AnswerFromIniText(text, section, key, value, capacity);
}

}  // namespace kalvo
