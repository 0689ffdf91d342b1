// Every setting the library reads, named once: the readers look them up by
// these names, and a check of a settings file reports any other key as one
// the library ignores.
#pragma once

#include <cstddef>
#include <string>

#include "common/wide_text.hpp"
#include "platform/string_ids.h"

namespace kalvo {

// A section or key name.  Some are entries of the module's string table
// (on Windows a resource of the library, which a host may have changed),
// looked up by id; Text is what the table holds.
struct SettingName {
  const char* Text = "";
  unsigned StringId = 0;  // 0: Text itself
};

struct SettingKey {
  SettingName Section;
  SettingName Key;
};

inline constexpr SettingKey kLibraryPathKey{{"Setup"}, {"Librpath"}};           // the data folder
inline constexpr SettingKey kElementsNameKey{{"Setup"}, {"Kalvorname"}};        // the elements file in it
inline constexpr SettingKey kInterferenceNameKey{{"Setup"}, {"IntfLibrname"}};  // the interference file in it
// 0: no interference file.
inline constexpr SettingKey kLastMassKey{{KALVO_TEXT_CONTROL, KALVO_STRING_CONTROL},
                                         {KALVO_TEXT_LASTMASS, KALVO_STRING_LASTMASS}};
// Where the table dump goes.
inline constexpr SettingKey kLogFileKey{{KALVO_TEXT_FILENAMES, KALVO_STRING_FILENAMES},
                                        {KALVO_TEXT_LOGFILE, KALVO_STRING_LOGFILE}};

// Every key above: what the library reads besides the component entries.
inline constexpr SettingKey kReadKeys[] = {kLibraryPathKey, kElementsNameKey, kInterferenceNameKey, kLastMassKey,
                                           kLogFileKey};

// The section of the component entries, whose keys are ComponentEntryKey
// from 0 up to the first missing one.
inline constexpr SettingName kComponentSection{"interference"};

// The key of the component entry at `index`: "000", "001", ... "999", "1000".
std::string ComponentEntryKey(std::size_t index);

// A name as the library looks it up: its text, or the string table's entry.
WString SettingNameText(const SettingName& name);

}  // namespace kalvo
