#include "settings/library_settings.hpp"

#include <string>

#include "common/character_classes.hpp"
#include "common/decimal_number.hpp"

namespace kalvo {
namespace {

constexpr std::size_t kPathRoom = 256;  // 255 units and the terminator
constexpr WideLiteral kDefaultElementsName{"elements.els"};
constexpr WideLiteral kDefaultInterferenceName{"interfer.ils"};
constexpr WideLiteral kDefaultLastMass{"300"};

// A "%u" conversion: white space, an optional sign, digits, modulo 2^32;
// text without digits leaves `initial`.
std::uint32_t ParseUnsigned(const WChar* text, std::uint32_t initial) {
  std::size_t i = 0;
  while (IsWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (!IsDigit(text[i])) return initial;
  std::uint32_t value = 0;
  for (; IsDigit(text[i]); ++i) value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return negative ? 0u - value : value;
}

// A number after white space, as a "%lf" conversion reads it, in the
// library's decimal form.
std::optional<double> NumberAfterWhiteSpace(WStringView text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  std::string ascii;
  for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i) ascii.push_back(static_cast<char>(text[i]));
  return LeadingDecimal(ascii);
}

// A value as a part of a path: none when not found or when it fills the
// whole capacity.
std::optional<WString> PathPart(SettingsSource& source, const SettingKey& key, WStringView defaultValue) {
  WChar value[kSettingRoom] = {};
  CopyBounded(defaultValue, value, kSettingRoom);
  if (!LookUpSetting(source, key, value)) return std::nullopt;
  const std::size_t length = BoundedLength(value, kSettingRoom);
  if (length >= static_cast<std::size_t>(kSettingCapacity)) return std::nullopt;
  return WString(value, length);
}

// The data folder and a file name in it, joined with one backslash.
std::optional<WString> DataFilePath(SettingsSource& source, const SettingKey& nameKey, WStringView defaultName) {
  const std::optional<WString> directory = PathPart(source, kLibraryPathKey, {});
  if (!directory) return std::nullopt;
  const std::optional<WString> name = PathPart(source, nameKey, defaultName);
  if (!name) return std::nullopt;
  WString path = *directory + WChar('\\') + *name;
  if (path.size() >= kPathRoom) return std::nullopt;
  return path;
}

}  // namespace

ComponentEntry ParseComponentEntry(WStringView value) {
  ComponentEntry entry;
  const std::size_t comma = value.find(WChar(','));
  if (comma == WStringView::npos) {
    entry.Symbol = WString(value);
  } else {
    entry.Symbol = WString(value.substr(0, comma));
    entry.MinAbundance = NumberAfterWhiteSpace(value.substr(comma + 1));
  }
  return entry;
}

bool LookUpSetting(SettingsSource& source, const WChar* section, const WChar* key, WChar* value) {
  return source.ReadSetting(section, key, value, value, kSettingCapacity, kSettingKind, kSettingFlags) != 0;
}

bool LookUpSetting(SettingsSource& source, const SettingKey& key, WChar* value) {
  return LookUpSetting(source, SettingNameText(key.Section).c_str(), SettingNameText(key.Key).c_str(), value);
}

std::optional<WString> ElementsPathOf(SettingsSource& source) {
  return DataFilePath(source, kElementsNameKey, kDefaultElementsName.view());
}

std::optional<WString> InterferencePathOf(SettingsSource& source) {
  WChar lastMass[kSettingRoom] = {};
  CopyBounded(kDefaultLastMass.view(), lastMass, kSettingRoom);
  LookUpSetting(source, kLastMassKey, lastMass);
  if (ParseUnsigned(lastMass, 300) == 0) return std::nullopt;
  return DataFilePath(source, kInterferenceNameKey, kDefaultInterferenceName.view());
}

std::vector<ComponentEntry> ComponentEntriesOf(SettingsSource& source) {
  std::vector<ComponentEntry> entries;
  const WString section = SettingNameText(kComponentSection);
  for (std::size_t index = 0;; ++index) {
    WChar value[kSettingRoom] = {};
    if (!LookUpSetting(source, section.c_str(), Widen(ComponentEntryKey(index)).c_str(), value)) break;
    entries.push_back(ParseComponentEntry(WStringView(value, BoundedLength(value, kSettingRoom))));
  }
  return entries;
}

std::optional<WString> LogFilePathOf(SettingsSource& source) { return PathPart(source, kLogFileKey, {}); }

}  // namespace kalvo
