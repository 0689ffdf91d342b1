// Named settings, looked up by section and key with a default that the
// caller has written into its value buffer.
#pragma once

#include <cstdint>

#include "common/wide_text.hpp"

namespace kalvo {

// Room of every value buffer, in units, and the capacity passed with it.
inline constexpr int kSettingRoom = 256;
inline constexpr std::int32_t kSettingCapacity = 255;
// The kind and flags every lookup passes, for sources that read them.
inline constexpr std::int32_t kSettingKind = 11;
inline constexpr std::int32_t kSettingFlags = 0;

class SettingsSource {
 public:
  virtual ~SettingsSource() = default;

  // Looks up `key` in `section`.  Found: writes the value, at most
  // `capacity` units and a terminator, into `value` and returns nonzero.
  // Not found: returns 0 and leaves `value` as the caller prepared it;
  // callers pass that same buffer, holding the default, as `defaultValue`.
  // The last two arguments are always kSettingKind and kSettingFlags; a
  // source may ignore them.
  virtual std::int32_t ReadSetting(const WChar* section, const WChar* key, const WChar* defaultValue, WChar* value,
                                   std::int32_t capacity, std::int32_t kind, std::int32_t flags) = 0;
};

// Writes a value that a lookup found as every source hands one out: at
// most `capacity` units, never ending between the halves of a surrogate
// pair, and a terminator.  `value` has room for capacity + 1 units.
void WriteFoundValue(WStringView text, WChar* value, std::int32_t capacity);

// The source every lookup of the library goes to.  Unless a host of the
// C++ interface installs its own, it answers every lookup with not found,
// except what the file named by KALVO_SETTINGS holds.
SettingsSource& Settings();

// Installs a source (not owned; it must outlive its use), or with null goes
// back to the default.
void UseSettingsSource(SettingsSource* source);

// The lookup as every caller in the library makes it, against the
// process-wide source: `value` (room kSettingRoom) holds the default on
// entry.
inline bool LookUpSetting(const WChar* section, const WChar* key, WChar* value) {
  return Settings().ReadSetting(section, key, value, value, kSettingCapacity, kSettingKind, kSettingFlags) != 0;
}

}  // namespace kalvo
