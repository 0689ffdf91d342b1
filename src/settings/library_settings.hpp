// What the library's own settings say, read against a settings source that
// the caller names: the elements file, the interference file, the
// interference components and the log file.  The exported functions ask the
// process-wide source; a caller with a configuration of its own asks its own.
//
// The key names come from the settings files that hosts already keep
// (setting_keys.hpp lists them): "Librpath" is the data folder,
// "Kalvorname" the elements file's name, "IntfLibrname" the interference
// file's name (Intf: interference).
#pragma once

#include <optional>
#include <vector>

#include "common/wide_text.hpp"
#include "settings/setting_keys.hpp"
#include "settings/settings_source.hpp"

namespace kalvo {

// One "interference" entry ("000", "001", ...): an element symbol and
// optionally a comma and a minimum abundance in percent.
struct ComponentEntry {
  WString Symbol;                      // the text before the first comma
  std::optional<double> MinAbundance;  // percent; the query's threshold when absent
};

// Parses one entry's value ("Ar", "Ar,1").
ComponentEntry ParseComponentEntry(WStringView value);

// A lookup with the library's room and capacity: `value` (room
// kSettingRoom) holds the default on entry.
bool LookUpSetting(SettingsSource& source, const WChar* section, const WChar* key, WChar* value);
bool LookUpSetting(SettingsSource& source, const SettingKey& key, WChar* value);

// Every path below names no file when a value it is made of fills the
// whole capacity (it may have been cut) or the joined path is longer than
// 255 characters.

// Setup/Librpath, a backslash, Setup/Kalvorname (default "elements.els").
std::optional<WString> ElementsPathOf(SettingsSource& source);

// Setup/Librpath, a backslash, Setup/IntfLibrname (default "interfer.ils");
// none when CONTROL/LASTMASS reads as 0.
std::optional<WString> InterferencePathOf(SettingsSource& source);

// The "interference" entries from "000" up to the first missing one.
std::vector<ComponentEntry> ComponentEntriesOf(SettingsSource& source);

// FILENAMES/LOGFILE, where the table dump goes.
std::optional<WString> LogFilePathOf(SettingsSource& source);

}  // namespace kalvo
