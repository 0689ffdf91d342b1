// The tool's entry point on POSIX systems: the arguments and the
// environment are UTF-8 already.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "tool.hpp"

namespace {

// A terminal whose locale takes UTF-8: a person reads it, and it shows
// raised digits.  Pipes and files get ASCII tables, as scripts expect.
bool Utf8Terminal() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  const char* set = std::setlocale(LC_CTYPE, "");
  const bool utf8 = set != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace

int main(int argc, char** argv) {
  kalvo::tool::Invocation invocation;
  for (int i = 1; i < argc; ++i) invocation.Arguments.emplace_back(argv[i]);
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  invocation.ExecutablePath = !error ? self.string() : (argc > 0 ? argv[0] : "");
  if (const char* settings = std::getenv("KALVO_SETTINGS"); settings != nullptr && settings[0] != 0) {
    invocation.SettingsVariable = settings;
  }
  invocation.TerminalColumns = kalvo::tool::ColumnsVariable(std::getenv("COLUMNS"));
  winsize size{};
  if (!invocation.TerminalColumns && isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0) {
    invocation.TerminalColumns = size.ws_col;
  }
  invocation.Utf8Output = Utf8Terminal();
  return kalvo::tool::RunTool(invocation, std::cout, std::cerr);
}
