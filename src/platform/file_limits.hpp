// The largest file of each kind that is read, each chosen by what its
// format can hold, so that a file that never ends (a device, a pipe that
// keeps writing) or a wrong file of any size is refused quickly instead of
// filling memory or keeping a search reading.
#pragma once

#include <cstddef>
#include <string>

namespace kalvo::platform {

// An elements file holds at most 32767 records (the list's sequence
// numbers have 15 bits), each four fields of fewer than 80 characters:
// 512 bytes a record leave room for any spacing a person writes.
inline constexpr std::size_t kElementsFileLimit = 32768u * 512u;  // 16 MiB

// An interference file's entries are taken a line at a time, each line at
// most 252 characters: 65536 such lines, many more than the entries of
// masses up to 300 u that anyone writes.
inline constexpr std::size_t kInterferenceFileLimit = 65536u * 256u;  // 16 MiB

// A settings file names a few paths of at most 255 characters and up to
// 1000 component entries ("interference"/000 to 999) of short values, well
// under 1 MiB; the bound leaves room beyond that, so that a stray line of
// a megabyte is still read past, as it always was.
inline constexpr std::size_t kSettingsFileLimit = 4u * 1024u * 1024u;  // 4 MiB

// The largest file of any kind: what a check reads before it knows the kind.
inline constexpr std::size_t kAnyFileLimit = kElementsFileLimit;

// "16 MiB": a limit in messages.
inline std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMebibyte = 1024u * 1024u;
  return bytes % kMebibyte == 0 ? std::to_string(bytes / kMebibyte) + " MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace kalvo::platform
