// Runs a parsed request on the library: hands the library its settings,
// reads the elements file when the subcommand needs one, and answers.
#pragma once

#include "report.hpp"
#include "request.hpp"

namespace kalvo::tool {

// `argv0` helps find the bundled data beside the executable.  Throws a
// ToolError for bad input and for data that cannot be read or found.
Report RunRequest(const Request& request, const char* argv0);

}  // namespace kalvo::tool
