// The command line: subcommands, their arguments and options, their help.
#pragma once

#include <optional>

#include "request.hpp"

namespace kalvo::tool {

struct ParsedCommandLine {
  std::optional<Request> Parsed;  // empty when help or the version was asked for
  int ExitStatus = 0;             // the status to exit with when Parsed is empty
};

// Parses and checks the form of every argument, so that bad input is
// reported before any file is read.  Help goes to standard output.  Throws
// a usage error with a one-line message.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace kalvo::tool
