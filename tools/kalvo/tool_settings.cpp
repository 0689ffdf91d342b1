#include "tool_settings.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kalvo::tool {
namespace {

constexpr const char* kSetup = "Setup";
constexpr const char* kLibraryPath = "Librpath";
constexpr const char* kInterferenceName = "IntfLibrname";
constexpr const char* kInterferenceSection = "interference";
constexpr const char* kControl = "CONTROL";
constexpr const char* kLastMass = "LASTMASS";

char LowerAscii(unsigned c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool SameName(const WChar* text, const char* ascii) {
  std::size_t i = 0;
  for (; text[i] != 0 && ascii[i] != 0; ++i) {
    if (static_cast<unsigned>(text[i]) >= 0x80) return false;
    if (LowerAscii(static_cast<unsigned>(text[i])) != LowerAscii(static_cast<unsigned char>(ascii[i]))) return false;
  }
  return text[i] == 0 && ascii[i] == 0;
}

WideText Wide(const char* ascii) { return WideFromUtf8(ascii).value_or(WideText()); }

std::string EntryKey(std::size_t index) {
  char key[24];
  std::snprintf(key, sizeof key, "%03zu", index);
  return key;
}

std::int32_t Answer(const WideText& text, WChar* value, std::int32_t capacity) {
  if (value == nullptr || capacity < 0) return 0;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity));
  text.copy(value, length);
  value[length] = 0;
  return 1;
}

std::int32_t AnswerComponent(const std::vector<WideText>& entries, const WChar* key, WChar* value,
                             std::int32_t capacity) {
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (SameName(key, EntryKey(index).c_str())) return Answer(entries[index], value, capacity);
  }
  return 0;
}

std::int32_t AnswerLocation(const SettingsFileLocation& location, const WChar* key, WChar* value,
                            std::int32_t capacity) {
  if (SameName(key, kLibraryPath)) return Answer(location.Directory, value, capacity);
  if (SameName(key, kInterferenceName)) return Answer(location.Name, value, capacity);
  return 0;
}

}  // namespace

ToolSettingsSource::ToolSettingsSource(SettingsLayer commandLine, SettingsLayer defaults, SettingsSource* file)
    : commandLine_(std::move(commandLine)), defaults_(std::move(defaults)), file_(file) {}

std::int32_t ToolSettingsSource::ReadSetting(const WChar* section, const WChar* key, const WChar* defaultValue,
                                             WChar* value, std::int32_t capacity, std::int32_t kind,
                                             std::int32_t flags) {
  if (section == nullptr || key == nullptr) return 0;
  if (SameName(section, kInterferenceSection)) {
    if (commandLine_.Components) return AnswerComponent(*commandLine_.Components, key, value, capacity);
    if (FileHas(kInterferenceSection, EntryKey(0).c_str())) {
      return AskFile(section, key, defaultValue, value, capacity, kind, flags);
    }
    return defaults_.Components ? AnswerComponent(*defaults_.Components, key, value, capacity) : 0;
  }
  if (SameName(section, kSetup) && (SameName(key, kLibraryPath) || SameName(key, kInterferenceName))) {
    if (commandLine_.InterferenceFile) return AnswerLocation(*commandLine_.InterferenceFile, key, value, capacity);
    if (FileHas(kSetup, kLibraryPath)) return AskFile(section, key, defaultValue, value, capacity, kind, flags);
    return defaults_.InterferenceFile ? AnswerLocation(*defaults_.InterferenceFile, key, value, capacity) : 0;
  }
  return AskFile(section, key, defaultValue, value, capacity, kind, flags);
}

bool ToolSettingsSource::FileHas(const char* section, const char* key) const {
  WChar scratch[kSettingRoom] = {};
  return AskFile(Wide(section).c_str(), Wide(key).c_str(), scratch, scratch, kSettingCapacity, 11, 0) != 0;
}

std::int32_t ToolSettingsSource::AskFile(const WChar* section, const WChar* key, const WChar* defaultValue,
                                         WChar* value, std::int32_t capacity, std::int32_t kind,
                                         std::int32_t flags) const {
  return file_ == nullptr ? 0 : file_->ReadSetting(section, key, defaultValue, value, capacity, kind, flags);
}

std::optional<std::string> LookUp(SettingsSource& source, const char* section, const char* key) {
  WChar value[kSettingRoom] = {};
  if (source.ReadSetting(Wide(section).c_str(), Wide(key).c_str(), value, value, kSettingCapacity, 11, 0) == 0) {
    return std::nullopt;
  }
  return Utf8FromWide(value);
}

std::optional<std::string> JoinedPath(SettingsSource& source, const char* directoryKey, const char* nameKey) {
  const std::optional<std::string> directory = LookUp(source, kSetup, directoryKey);
  const std::optional<std::string> name = directory ? LookUp(source, kSetup, nameKey) : std::nullopt;
  if (!name) return std::nullopt;
  std::string path = *directory + '\\' + *name;
  if (std::filesystem::path::preferred_separator == '/') {
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
  }
  return path;
}

std::optional<std::string> InterferenceFileOf(SettingsSource& source) {
  // LASTMASS is read as an unsigned 32-bit number; 0 turns the file off,
  // and a text without digits leaves the default.
  if (const std::optional<std::string> lastMass = LookUp(source, kControl, kLastMass)) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(lastMass->c_str(), &end, 10);
    if (end != lastMass->c_str() && (value & 0xFFFFFFFFul) == 0) return std::nullopt;
  }
  return JoinedPath(source, kLibraryPath, kInterferenceName);
}

std::vector<std::string> ComponentEntriesOf(SettingsSource& source) {
  std::vector<std::string> entries;
  for (std::size_t index = 0;; ++index) {
    std::optional<std::string> entry = LookUp(source, kInterferenceSection, EntryKey(index).c_str());
    if (!entry) break;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace kalvo::tool
