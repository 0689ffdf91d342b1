// The platform seam on Windows: the string table is the module's own
// resource, paths go to the ANSI code page, and files are opened through
// the C runtime in text mode, shared for reading and writing.
#include <windows.h>

#include <share.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/file_contents.hpp"
#include "platform/platform.hpp"

namespace kalvo::platform {
namespace {

HMODULE gModule = nullptr;

// The module whose resources hold the string table: the one the entry
// point recorded, or, where no entry point of the library runs (the
// library linked statically into a program), the module holding this code.
HMODULE ResourceModule() {
  if (gModule != nullptr) return gModule;
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&gModule), &self);
  return self;
}

File Open(WStringView path, std::size_t room, const char* mode) {
  const std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return nullptr;
  return File(_fsopen(name->c_str(), mode, _SH_DENYNO));
}

// A variable of the process environment as Windows keeps it, so that a
// value a host set at run time with SetEnvironmentVariableW is seen; the C
// runtime's copy is made at start-up and misses it.  Nothing when it is not
// set.  Any length is read: when the value grew between the call that
// sizes the buffer and the one that fills it, the second call reports the
// room now needed and the read is repeated.
std::optional<std::wstring> EnvironmentVariable(const wchar_t* name) {
  std::wstring value;
  DWORD units = GetEnvironmentVariableW(name, nullptr, 0);
  while (units > 0) {
    value.resize(units);
    const DWORD got = GetEnvironmentVariableW(name, value.data(), units);
    if (got < units) {
      value.resize(got);
      return value;
    }
    units = got;
  }
  return std::nullopt;
}

}  // namespace

void RecordModuleHandle(void* handle) { gModule = static_cast<HMODULE>(handle); }

int LoadModuleString(unsigned id, WChar* buffer, int room) {
  if (buffer == nullptr || room <= 0) return 0;
  buffer[0] = 0;
  return LoadStringW(ResourceModule(), id, buffer, room);
}

std::optional<std::string> FileNameOf(WStringView path, std::size_t room) {
  if (path.empty()) return std::string();
  if (path.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int units = static_cast<int>(path.size());
  // Accents are composed where the code page holds the composed character.
  // Whatever else it cannot hold, unpaired surrogates included, becomes the
  // default character and is reported: such a name is not the file the
  // caller named.  Without best-fit mapping, no look-alike stands in
  // silently either (a fullwidth solidus for '/', 'a' for U+0101).
  //
  // A program whose manifest makes UTF-8 its ANSI code page (the tool
  // does) holds every character.  That conversion takes no such flags and
  // reports no default character; it fails on an unpaired surrogate.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;
  BOOL substituted = FALSE;
  BOOL* const reported = utf8 ? nullptr : &substituted;
  const int bytes = WideCharToMultiByte(CP_ACP, flags, path.data(), units, nullptr, 0, nullptr, reported);
  if (bytes <= 0 || substituted || static_cast<std::size_t>(bytes) + 1 > room) return std::nullopt;
  std::string name(static_cast<std::size_t>(bytes), '\0');
  const int written = WideCharToMultiByte(CP_ACP, flags, path.data(), units, name.data(), bytes, nullptr, reported);
  if (written != bytes || substituted) return std::nullopt;
  return name;
}

File OpenTextForReading(WStringView path, std::size_t room) { return Open(path, room, "rt"); }

File OpenTextForWriting(WStringView path, std::size_t room) { return Open(path, room, "wt"); }

std::optional<std::string> ReadSettingsFile() {
  const std::optional<std::wstring> name = EnvironmentVariable(L"KALVO_SETTINGS");
  if (!name || name->empty()) return std::nullopt;
  File file(_wfopen(name->c_str(), L"rb"));
  if (!file) return std::nullopt;
  return ReadContents(file.get());
}

}  // namespace kalvo::platform
