// The platform seam off Windows: paths become UTF-8 with '/' separators,
// and the string table is compiled in.  Files are opened by posix_files.cpp
// on an operating system, and by wasi/memory_files.cpp in WebAssembly.
#include <algorithm>

#include "common/utf8_encoding.hpp"
#include "platform/platform.hpp"
#include "platform/posix/file_name.hpp"
#include "platform/string_ids.h"

namespace kalvo::platform {
namespace {

// The module's string table, as the Windows build holds it in its resources.
struct StringEntry {
  unsigned id;
  const char* text;
};

constexpr StringEntry kStringTable[] = {
    {KALVO_STRING_FILENAMES, KALVO_TEXT_FILENAMES},
    {KALVO_STRING_CONTROL, KALVO_TEXT_CONTROL},
    {KALVO_STRING_LOGFILE, KALVO_TEXT_LOGFILE},
    {KALVO_STRING_LASTMASS, KALVO_TEXT_LASTMASS},
};

}  // namespace

void RecordModuleHandle(void*) {}

int LoadModuleString(unsigned id, WChar* buffer, int room) {
  if (buffer == nullptr || room <= 0) return 0;
  buffer[0] = 0;
  for (const StringEntry& entry : kStringTable) {
    if (entry.id != id) continue;
    const WString text = Widen(entry.text);
    CopyBounded(text, buffer, static_cast<std::size_t>(room));
    return static_cast<int>(BoundedLength(buffer, static_cast<std::size_t>(room)));
  }
  return 0;
}

std::optional<std::string> FileNameOf(WStringView path, std::size_t room) {
  bool malformed = false;
  std::string name = EncodeUtf8(path, &malformed);
  if (malformed) return std::nullopt;
  // A backslash byte never occurs inside a multi-byte sequence.
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.size() + 1 > room) return std::nullopt;
  return name;
}

}  // namespace kalvo::platform
