// The three forms of a report: an aligned table for people, CSV and JSON
// for programs.
#pragma once

#include <ostream>

#include "report.hpp"

namespace kalvo::tool {

enum class OutputFormat { kTable, kJson, kCsv };

void WriteTable(const Report& report, std::ostream& out);
// CSV: a header line of the column keys, then a line a row, fields quoted
// as RFC 4180 has it when they hold a comma, a quote or a line end, lines
// ending in LF; numbers at full precision.
void WriteCsv(const Report& report, std::ostream& out);
// A single report is its row as an object; a list is an array of rows, or
// an object of the context with the array under ListKey.
void WriteJson(const Report& report, std::ostream& out);

void WriteReport(const Report& report, OutputFormat format, std::ostream& out);

}  // namespace kalvo::tool
