// The settings the tool hands the library: its command line over the
// settings file (the one --settings or KALVO_SETTINGS names) over its own
// defaults (the bundled interference file, components Ar, O, N, H, C).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/settings_source.hpp"
#include "wide_text_conversion.hpp"

namespace kalvo::tool {

// A file as the settings name it: a directory and a file name.
struct SettingsFileLocation {
  WideText Directory;
  WideText Name;
};

// What one layer says; an empty member leaves the question to the next.
struct SettingsLayer {
  std::optional<SettingsFileLocation> InterferenceFile;
  // Values of the "interference" entries 000, 001, ...: "Ar", "O,0.1".
  std::optional<std::vector<WideText>> Components;
};

// The layers are taken a question at a time: the interference file's
// directory and name come from one layer together, and so do all the
// component entries, so that two layers never mix in one list.  The file
// layer has its say when it holds Setup/Librpath (for the interference
// file) or entry 000 of "interference" (for the components); everything
// else goes to it alone.
class ToolSettingsSource final : public SettingsSource {
 public:
  ToolSettingsSource(SettingsLayer commandLine, SettingsLayer defaults, SettingsSource* file);

  std::int32_t ReadSetting(const WChar* section, const WChar* key, const WChar* defaultValue, WChar* value,
                           std::int32_t capacity, std::int32_t kind, std::int32_t flags) override;

 private:
  bool FileHas(const char* section, const char* key) const;
  std::int32_t AskFile(const WChar* section, const WChar* key, const WChar* defaultValue, WChar* value,
                       std::int32_t capacity, std::int32_t kind, std::int32_t flags) const;

  SettingsLayer commandLine_;
  SettingsLayer defaults_;
  SettingsSource* file_;
};

// Installs a source for the lifetime of the object, then goes back to the
// library's default.
class InstalledSettings {
 public:
  explicit InstalledSettings(SettingsSource& source) { UseSettingsSource(&source); }
  ~InstalledSettings() { UseSettingsSource(nullptr); }
  InstalledSettings(const InstalledSettings&) = delete;
  InstalledSettings& operator=(const InstalledSettings&) = delete;
};

// A setting's value through a source, as UTF-8; empty when not found.
std::optional<std::string> LookUp(SettingsSource& source, const char* section, const char* key);

// The path a source makes of a directory and a file name setting, joined
// as the library joins them and with its separators made this platform's.
// Empty when either is not found.
std::optional<std::string> JoinedPath(SettingsSource& source, const char* directoryKey, const char* nameKey);

// The interference file the library will read through a source; empty when
// the settings name none (no directory, no name, or CONTROL/LASTMASS 0).
std::optional<std::string> InterferenceFileOf(SettingsSource& source);

// The component entries the library will read through a source.
std::vector<std::string> ComponentEntriesOf(SettingsSource& source);

}  // namespace kalvo::tool
