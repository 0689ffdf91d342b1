// An answer as a table: its columns (key, title, numeric or not, for whom)
// and, row by row, each cell's text for people and value for programs.
// Every front end renders these tables and nothing else, so a column, its
// digits and its words are defined once, here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/documents/text_sink.hpp"

namespace kalvo::analysis {

// Who sees a column: people read the aligned table (and the page), programs
// the CSV; most columns are for both.
enum class Audience { kEveryone, kPeople, kPrograms };

struct TableColumn {
  std::string_view Key;    // the CSV header and the column's name in a table document
  std::string_view Title;  // the heading people see
  bool Numeric = false;    // aligned right; sorted as numbers
  Audience For = Audience::kEveryone;
};

// What programs get of a cell: null, a number, an integer, a truth value
// or a text.
using CellValue = std::variant<std::monostate, double, std::int64_t, bool, std::string>;

struct TableCell {
  std::string Text;  // as people read it
  CellValue Value;   // as programs get it
};

using TableRow = std::vector<TableCell>;  // a cell a column

// One block of a table: the lines said above it (a heading and what it was
// asked with), its rows, and the line said when it has none.
struct TableSection {
  std::vector<std::string> Lines;
  std::vector<TableRow> Rows;
  std::vector<bool> Marked;  // per row: worth a second look (not resolved), for a renderer to set apart
  std::string WhenEmpty;
};

// The writers; each returns false when its sink stopped taking text.
//
// People: the section's lines, then its rows aligned under the titles of
// the columns people see (no blanks at line ends), or its empty line.
bool WriteTextSection(const std::vector<TableColumn>& columns, const TableSection& section, const TextSink& sink);
// Programs: the CSV header of the keys, and the rows of a section, fields
// quoted where they hold a comma, a quote or a line end, numbers in their
// shortest round-trip form.
bool WriteCsvHeader(const std::vector<TableColumn>& columns, const TextSink& sink);
bool WriteCsvRows(const std::vector<TableColumn>& columns, const TableSection& section, const TextSink& sink);

// A renderer's document of the whole table, JSON: {"columns": [{"key",
// "title", "numeric", "for": "everyone"|"people"|"programs"}], "sections":
// [{"lines": [...], "when_empty", "rows": [{"marked", "cells": [{"text",
// "value"}]}]}]}.
class TableDocumentWriter {
 public:
  TableDocumentWriter(const std::vector<TableColumn>& columns, TextSink sink);
  bool Section(const TableSection& section);
  bool Finish();

 private:
  const std::vector<TableColumn>& Columns_;
  TextSink Sink_;
  bool First_ = true;
};

// The value of a cell as CSV and table documents write it.
std::string CsvField(const CellValue& value);

// Numbers for people: fixed places ("55.934936"), with a sign ("+0.022362"),
// significant digits ("24.11", "0.003648").
std::string FixedText(double value, int places);
std::string SignedFixedText(double value, int places);
std::string SignificantText(double value, int digits);

}  // namespace kalvo::analysis
