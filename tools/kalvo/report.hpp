// What a subcommand answers, independent of how it is shown: a table of
// rows with typed values, a heading for people, and for programs the
// context of the answer.  The writers in report_writers.hpp turn it into an
// aligned table, CSV or JSON.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kalvo::tool {

using Json = nlohmann::ordered_json;

struct Column {
  std::string Key;    // the CSV header and JSON member name
  std::string Title;  // the heading people see
  bool AlignRight = false;
  bool ForProgramsOnly = false;  // in CSV and JSON, not in the table
};

// One value: the text people see, and the value programs get.
struct Cell {
  std::string Text;
  Json Value;
};

inline Cell TextCell(const std::string& text) { return {text, text}; }

struct Table {
  std::vector<Column> Columns;
  std::vector<std::vector<Cell>> Rows;  // one cell a column
};

enum class ReportShape {
  kList,    // JSON: an array of rows (inside an object when there is context)
  kSingle,  // JSON: the one row as an object
  kRecord,  // as kSingle, but people see a line a column
};

struct Report {
  ReportShape Shape = ReportShape::kList;
  std::string Heading;      // shown above the table; empty for none
  std::string EmptyNote;    // shown to people when there are no rows
  Json Context = Json::object();  // JSON members beside the list
  std::string ListKey = "results";
  Table Rows;
};

}  // namespace kalvo::tool
