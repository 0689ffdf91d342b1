// Files the tool writes, on Windows: by their UTF-16 names, so that a
// name in any script is the file it names.  A file replaced whole keeps
// its attributes and its access list (ReplaceFileW carries them over).
#include <windows.h>

#include <climits>
#include <cstdio>
#include <random>
#include <vector>

#include "named_file.hpp"

namespace kalvo::tool {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (Open()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Open() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

std::wstring Wide(const std::string& text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "no space left on device";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "permission denied";
    case ERROR_FILE_NOT_FOUND:
      return "no such file or directory";
    case ERROR_PATH_NOT_FOUND:
      return "no such folder";
    case ERROR_WRITE_PROTECT:
      return "read-only file system";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return "not a file name Windows takes";
    case ERROR_FILENAME_EXCED_RANGE:
      return "the name is too long";
    default:
      break;
  }
  return "Windows error " + std::to_string(error);
}

// 0 when the whole text went out, else the error.
DWORD WriteAll(HANDLE file, std::string_view text) {
  constexpr std::size_t kChunk = 1u << 20;
  while (!text.empty()) {
    const DWORD size = static_cast<DWORD>(text.size() < kChunk ? text.size() : kChunk);
    DWORD wrote = 0;
    if (WriteFile(file, text.data(), size, &wrote, nullptr) == 0) return GetLastError();
    if (wrote == 0) return ERROR_WRITE_FAULT;
    text.remove_prefix(wrote);
  }
  return 0;
}

std::optional<std::string> WriteInPlace(const std::wstring& path, std::string_view text, bool device) {
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Open()) return Reason(GetLastError());
  if (!device) {
    // Room first: a disk too full for the text leaves the file untouched.
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(text.size());
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize = size;
    if (SetFileInformationByHandle(file.Get(), FileAllocationInfo, &room, sizeof room) == 0 &&
        (GetLastError() == ERROR_DISK_FULL || GetLastError() == ERROR_HANDLE_DISK_FULL)) {
      return Reason(GetLastError()) + "; the file is as it was";
    }
  }
  if (const DWORD error = WriteAll(file.Get(), text)) return Reason(error);
  if (!device && SetEndOfFile(file.Get()) == 0) return Reason(GetLastError());
  if (!file.Close()) return Reason(GetLastError());
  return std::nullopt;
}

// The file a handle has open, behind any links, by its full name.
std::wstring FinalName(HANDLE file, const std::wstring& otherwise) {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD got =
        GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    if (got == 0) return otherwise;
    if (got < name.size()) return std::wstring(name.data(), got);
    name.resize(got + 1);
  }
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  return path.substr(0, slash + 1);
}

std::wstring PartName(const std::wstring& folder) {
  static std::random_device seed;
  wchar_t digits[16];
  std::swprintf(digits, 16, L"%08x", static_cast<unsigned>(seed()));
  const wchar_t last = folder.back();
  return folder + (last == L'\\' || last == L'/' ? L"" : L"\\") + L".kalvo-" + digits + L".part";
}

// Replaces the file `target` (or makes it, when there is none) by a part
// file that takes its place.
std::optional<std::string> Replace(const std::wstring& target, std::string_view text, bool earlier) {
  const std::wstring folder = FolderOf(target);
  constexpr int kTries = 16;
  std::wstring name;
  HANDLE made = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kTries && made == INVALID_HANDLE_VALUE; ++attempt) {
    name = PartName(folder);
    made = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      const DWORD error = GetLastError();
      // A folder that takes no new file: a file that is there is still
      // written, in place.
      if (earlier && error == ERROR_ACCESS_DENIED) return WriteInPlace(target, text, false);
      if (error == ERROR_PATH_NOT_FOUND) return std::string("no such folder");
      return "its folder takes no new file: " + Reason(error);
    }
  }
  if (made == INVALID_HANDLE_VALUE) return "its folder takes no new file: " + Reason(ERROR_FILE_EXISTS);
  Handle file(made);
  const auto fail = [&](DWORD error) {
    if (file.Open()) file.Close();
    DeleteFileW(name.c_str());
    return Reason(error) + (earlier ? "; the earlier file is kept" : "");
  };
  if (const DWORD error = WriteAll(file.Get(), text)) return fail(error);
  if (!file.Close()) return fail(GetLastError());
  if (earlier &&
      ReplaceFileW(target.c_str(), name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0) {
    return std::nullopt;
  }
  // No earlier file, or one ReplaceFileW cannot take the place of (a file
  // system without its support): the part file is renamed over it.
  if (MoveFileExW(name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    const DWORD error = GetLastError();
    DeleteFileW(name.c_str());
    return Reason(error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteNamedFile(const std::string& path, std::string_view text) {
  const std::wstring name = Wide(path);
  if (name.empty()) return std::string("no file named");
  // Opened only to ask what it is: the device names (NUL, CON), pipes,
  // folders and files of more than one name are not replaced.
  Handle probe(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!probe.Open()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return Replace(name, text, false);
    return Reason(error);
  }
  const DWORD type = GetFileType(probe.Get());
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    probe.Close();
    return WriteInPlace(name, text, true);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(probe.Get(), &information) == 0) return Reason(GetLastError());
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::string("is a directory");
  const std::wstring target = FinalName(probe.Get(), name);
  probe.Close();
  if (information.nNumberOfLinks > 1) return WriteInPlace(name, text, false);
  return Replace(target, text, true);
}

}  // namespace kalvo::tool
