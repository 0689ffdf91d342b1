// kalvo: the library's command-line host.
#include <exception>
#include <iostream>

#include "command_line.hpp"
#include "report_writers.hpp"
#include "run_request.hpp"
#include "tool_error.hpp"

namespace {

int Fail(kalvo::tool::ExitStatus status, const char* message) {
  std::cerr << "kalvo: " << message << '\n';
  return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kalvo::tool;
  try {
    const ParsedCommandLine commandLine = ParseCommandLine(argc, argv);
    if (!commandLine.Parsed) return commandLine.ExitStatus;
    const Report report = RunRequest(*commandLine.Parsed, argc > 0 ? argv[0] : nullptr);
    WriteReport(report, commandLine.Parsed->Format, std::cout);
    std::cout.flush();
    if (!std::cout) return Fail(ExitStatus::kDataError, "cannot write the output");
    return static_cast<int>(ExitStatus::kSuccess);
  } catch (const ToolError& error) {
    return Fail(error.Status(), error.what());
  } catch (const std::exception& error) {
    return Fail(ExitStatus::kDataError, error.what());
  }
}
