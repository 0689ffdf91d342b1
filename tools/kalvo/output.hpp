// Answers as people and programs read them: aligned tables, CSV, and the
// library's JSON as it stands.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "session.hpp"

namespace kalvo::tool {

struct Column {
  std::string Key;    // the CSV header
  std::string Title;  // the heading people see
  bool AlignRight = false;
  bool ForProgramsOnly = false;  // in CSV, not in the table
  bool ForPeopleOnly = false;    // in the table, not in CSV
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

// The width tables fit in; none: as wide as they are.
void SetTableWidth(std::optional<std::size_t> columns);
// The width of wrapped prose: 100 columns, or the narrower width set.
std::size_t ProseWidth();
// The width set, if any.
std::optional<std::size_t> TableWidth();
// The length of the longest line of a text, in bytes.
std::size_t WidestLine(const std::string& text);
// The analysis library's table document (kalvo_analysis.h,
// KALVO_ANALYSIS_FORMAT_TABLE) as people read it at the width set: each
// section's lines, its paragraphs wrapped, its rows aligned, or a row at
// a time (a column a line, "title  text") where they are wider.
// raised: the document's texts as they are (formulas raised, for UTF-8);
// otherwise a raised text shows its ASCII value.
void WriteTableDocument(const Json& document, bool raised, std::ostream& out);
// The table of the context's last answer in `format`: the library's CSV,
// or its text, which a terminal narrower than it gets from the table
// document instead.
void WriteLastTable(OutputFormat format, KalvoAnalysis* context, bool raised, std::ostream& out);

// An aligned table: a line of titles, a line a row, no blanks at line ends.
// A table wider than the width set is written a row at a time instead, a
// column a line ("title  value"), a blank line between rows.
void WriteTable(const Table& table, std::ostream& out);
// A column a line: "title  value".
void WriteRecord(const Table& table, std::ostream& out);
// A header line of the keys (unless `header` is false), then a line a row;
// fields quoted where they hold a comma, a quote or a line end; numbers as
// the library wrote them.
void WriteCsv(const Table& table, std::ostream& out, bool header = true);

// The library's document for --json, the table as CSV for --csv, else
// what `forPeople` writes.
void WriteAnswer(OutputFormat format, const Document& answer, const Table& table, std::ostream& out,
                 const std::function<void()>& forPeople);

// A paragraph broken at spaces into lines of at most `width` characters.
void WriteWrapped(const std::string& text, std::ostream& out, std::size_t width = ProseWidth());

// Numbers for people.
std::string NumberText(const Json& value);  // shortest round trip; "-" for null
std::string FixedText(double value, int places);
std::string SignedFixedText(double value, int places);
std::string SignificantText(double value, int digits);

}  // namespace kalvo::tool
