// The tool's entry point on Windows: Windows hands over the arguments, the
// program's path and the environment as UTF-16, so that a file or folder
// named in any script opens; the tool gets them as UTF-8.  Its output goes
// to the console as UTF-16, to files and pipes as UTF-8.
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tool.hpp"
#include "windows/console_stream.hpp"

namespace {

std::string Utf8Of(const std::wstring& text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int units = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), units, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// The program's own file, however long its path.
std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return {};
    if (got < path.size()) {
      path.resize(got);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  kalvo::tool::Invocation invocation;
  for (int i = 1; i < argc; ++i) invocation.Arguments.push_back(Utf8Of(argv[i]));
  invocation.ExecutablePath = Utf8Of(ExecutablePath());
  // The environment as the program started with it.
  if (const wchar_t* settings = _wgetenv(L"KALVO_SETTINGS"); settings != nullptr && settings[0] != 0) {
    invocation.SettingsVariable = Utf8Of(settings);
  }
  if (const wchar_t* columns = _wgetenv(L"COLUMNS"); columns != nullptr) {
    invocation.TerminalColumns = kalvo::tool::ColumnsVariable(Utf8Of(columns).c_str());
  }
  CONSOLE_SCREEN_BUFFER_INFO console{};
  if (!invocation.TerminalColumns && GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &console) != 0) {
    invocation.TerminalColumns = static_cast<std::size_t>(console.srWindow.Right - console.srWindow.Left + 1);
  }
  // The console takes UTF-16 and shows raised digits; pipes and files get
  // ASCII tables, as scripts expect.
  DWORD mode = 0;
  invocation.Utf8Output = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  kalvo::tool::HandleStreamBuffer outBuffer(GetStdHandle(STD_OUTPUT_HANDLE));
  kalvo::tool::HandleStreamBuffer errBuffer(GetStdHandle(STD_ERROR_HANDLE));
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  const int status = kalvo::tool::RunTool(invocation, out, err);
  err.flush();
  return status;
}
