// An answer as a table: its columns (key, title, numeric or not, for whom)
// and, row by row, each cell's text for people and value for programs.
// Every front end renders these tables and nothing else, so a column, its
// digits and its words are defined once, here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
// asked with, each as it is), paragraphs said before its rows and after
// them, its rows, and the line said when it has none.
struct TableSection {
  std::vector<std::string> Lines;
  std::vector<std::string> Before;  // paragraphs between the lines and the rows
  std::vector<TableRow> Rows;
  std::vector<bool> Marked;           // per row: worth a second look (not resolved), for a renderer to set apart
  std::optional<std::size_t> Chosen;  // the row the answer recommends, for a renderer to set apart
  std::string WhenEmpty;
  std::vector<std::string> After;  // paragraphs below the rows, each set apart by a blank line
  // A table of its own for people beside the answer's table for programs
  // (the interferences of a choice's windows): its rows are left out of
  // the CSV and the cells, whose columns are the table's.  Empty: the
  // table's columns.
  std::vector<TableColumn> Columns;
  // Detail most readers pass over (where each figure comes from): a
  // renderer may fold it away behind its first line or paragraph.
  bool Folded = false;
  // Each row as a record, a column a line ("title  text", the titles
  // aligned), a blank line between rows: one thing's facts rather than a
  // list of things.
  bool Records = false;
};

// The texts people read of a section's rows, kept in one piece: what the
// text form of a long section needs, without a string for every cell.
// Each row has a cell a column of its table, those of the columns for
// programs alone empty.
class TextRows {
 public:
  void Clear() {
    Text_.clear();
    Ends_.clear();
  }
  // The text the next cell is appended to, up to EndCell.
  std::string& Text() { return Text_; }
  void EndCell() { Ends_.push_back(Text_.size()); }
  std::size_t CellCount() const { return Ends_.size(); }
  std::string_view Cell(std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : Ends_[index - 1];
    return std::string_view(Text_).substr(start, Ends_[index] - start);
  }

 private:
  std::string Text_;
  std::vector<std::size_t> Ends_;
};

// The width paragraphs are wrapped at in the text form.
inline constexpr std::size_t kProseWidth = 100;

// A paragraph broken at spaces into lines of at most `width` characters
// (a word longer than that on a line of its own).
std::vector<std::string> WrappedLines(std::string_view paragraph, std::size_t width);

// The writers; each returns false when its sink stopped taking text.
//
// People: the section's lines, its paragraphs before the rows wrapped at
// kProseWidth, then its rows aligned under the titles of the columns people
// see (no blanks at line ends; none where no column is for people), or as
// records where the section says so, or its empty line, then the
// paragraphs after.
bool WriteTextSection(const std::vector<TableColumn>& columns, const TableSection& section, const TextSink& sink);
// The same with `rows` (a cell a column each) in place of the section's own.
bool WriteTextSection(const std::vector<TableColumn>& columns, const TableSection& section, const TextRows& rows,
                      const TextSink& sink);
// Programs: the CSV header of the keys, and the rows of a section, fields
// quoted where they hold a comma, a quote or a line end, numbers in their
// shortest round-trip form; nothing of a section with columns of its own.
bool WriteCsvHeader(const std::vector<TableColumn>& columns, const TextSink& sink);
bool WriteCsvRows(const std::vector<TableColumn>& columns, const TableSection& section, const TextSink& sink);

// A renderer's document of the whole table, JSON: {"columns": [{"key",
// "title", "numeric", "for": "everyone"|"people"|"programs"}], "sections":
// [{"lines": [...], "before": [...], "when_empty", "rows": [{"marked",
// "cells": [{"text", "value"}]}], "chosen" (a row's index or null),
// "after": [...], "folded", "records"}]}; a section with columns of its own has them
// as "columns" too.
class TableDocumentWriter {
 public:
  TableDocumentWriter(const std::vector<TableColumn>& columns, TextSink sink);
  // A section in two steps, as TableFormWriter's: its text alone, then
  // that text put in its place.
  std::string SectionBody(const TableSection& section) const;
  bool PutBody(std::string_view body);
  bool Finish();

 private:
  const std::vector<TableColumn>& Columns_;
  TextSink Sink_;
  bool First_ = true;
};

// The forms a table is written in.
enum class TableForm { kCsv, kText, kDocument };

// A table in one form, section by section as each is made: the CSV's
// header first, a blank line between the text's sections, the document's
// opening and end.
class TableFormWriter {
 public:
  TableFormWriter(const std::vector<TableColumn>& columns, TableForm form, TextSink sink);
  bool Section(const TableSection& section);
  // Section in two steps, for sections made on several threads: the text
  // of the section alone (SectionBody reads nothing PutBody changes, so it
  // may run beside PutBody and beside itself), then that text put in its
  // place, after what goes before a section there.  A CSV's body is its
  // rows.
  bool SectionBody(const TableSection& section, const TextSink& sink) const;
  bool PutBody(std::string_view body);
  bool Finish();

 private:
  const std::vector<TableColumn>& Columns_;
  TableForm Form_;
  TextSink Sink_;
  TableDocumentWriter Document_;
  bool First_ = true;
};

// The value of a cell as CSV and table documents write it.
std::string CsvField(const CellValue& value);
// The same appended to `text`; and of a number or a text alone, for a
// writer that has no cells.
void AppendCsvField(std::string& text, const CellValue& value);
void AppendCsvNumber(std::string& text, double value);
void AppendCsvText(std::string& text, std::string_view words);

// The CSV's rows go to the sink in pieces of about this many bytes.
inline constexpr std::size_t kCsvPieceBytes = std::size_t{1} << 16;

// Numbers for people: fixed places ("55.934936"), with a sign ("+0.022362"),
// significant digits ("24.11", "0.003648").
std::string FixedText(double value, int places);
std::string SignedFixedText(double value, int places);
std::string SignificantText(double value, int digits);

}  // namespace kalvo::analysis
