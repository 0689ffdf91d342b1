// The periodic-table subcommands: one element by symbol, atomic number or
// name, and the whole table.
#pragma once

#include <string>

#include "report.hpp"

namespace kalvo::tool {

Report ElementReport(const std::string& text);
Report PeriodicTableReport();

}  // namespace kalvo::tool
