// The platform seam on Windows: the string table is the module's own
// resource, and files are opened by their wide (UTF-16) names through the
// C runtime in text mode, shared for reading and writing.  No path passes
// through the ANSI code page, so a file opens whatever that code page is.
#include <windows.h>

#include <share.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/utf8_encoding.hpp"
#include "platform/file_contents.hpp"
#include "platform/file_limits.hpp"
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

// True when every surrogate of the text is half of a pair in order.
bool WellFormed(WStringView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const WChar unit = text[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

// The path as Windows opens it: the caller's UTF-16 as given, when it fits
// `room` units with its terminator and is well-formed UTF-16 (an unpaired
// surrogate is no character, so such a path names no file).
std::optional<std::wstring> WideFileName(WStringView path, std::size_t room) {
  if (path.empty() || path.size() + 1 > room || !WellFormed(path)) return std::nullopt;
  return std::wstring(path.begin(), path.end());
}

File Open(WStringView path, std::size_t room, const wchar_t* mode) {
  const std::optional<std::wstring> name = WideFileName(path, room);
  if (!name) return nullptr;
  return File(_wfsopen(name->c_str(), mode, _SH_DENYNO));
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

// A change this many 100-nanosecond ticks ago gets another time when the
// file changes again, on every file system whose times are at least this
// fine (FAT's are 2 seconds).
constexpr std::uint64_t kSettledTicks = 2ull * 10'000'000ull;

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::mutex& SharedStateMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void RecordModuleHandle(void* handle) { gModule = static_cast<HMODULE>(handle); }

int LoadModuleString(unsigned id, WChar* buffer, int room) {
  if (buffer == nullptr || room <= 0) return 0;
  buffer[0] = 0;
  return LoadStringW(ResourceModule(), id, buffer, room);
}

File OpenTextForReading(WStringView path, std::size_t room) {
  File file = Open(path, room, L"rt");
  // Windows refuses a folder as access denied; errno says what it is.
  if (!file && errno == EACCES) {
    const std::optional<std::wstring> name = WideFileName(path, room);
    const DWORD attributes = name ? GetFileAttributesW(name->c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) errno = EISDIR;
  }
  return file;
}

File OpenTextForWriting(WStringView path, std::size_t room) { return Open(path, room, L"wt"); }

std::optional<FileVersion> SettledVersionOf(WStringView path, std::size_t room) {
  const std::optional<std::wstring> name = WideFileName(path, room);
  if (!name) return std::nullopt;
  // The file's own record, not the folder's copy of it, which lags while
  // the file is open for writing.
  const HANDLE file =
      CreateFileW(name->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL known = GetFileInformationByHandle(file, &information);
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (!known || type != FILE_TYPE_DISK || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t modified = Ticks(information.ftLastWriteTime);
  // A time in the future is not settled either.
  if (!(modified < Ticks(now) && Ticks(now) - modified > kSettledTicks)) return std::nullopt;
  return FileVersion{information.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
                     (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
                     {static_cast<std::int64_t>(modified), 0}};
}

SharedStateLock::SharedStateLock() { SharedStateMutex().lock(); }

SharedStateLock::~SharedStateLock() { SharedStateMutex().unlock(); }

unsigned UsableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(process)));
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

std::string PathAsOpened(WStringView path) { return EncodeUtf8(path); }

std::optional<std::string> ReadSettingsFile() {
  const std::optional<std::wstring> name = EnvironmentVariable(L"KALVO_SETTINGS");
  if (!name || name->empty()) return std::nullopt;
  File file(_wfopen(name->c_str(), L"rb"));
  if (!file) return std::nullopt;
  return ReadContents(file.get(), kSettingsFileLimit);
}

}  // namespace kalvo::platform
