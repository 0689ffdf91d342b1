// The model's data files: UTF-8 text, lines starting with '#' and blank
// lines ignored, the first other line naming the columns, then one record a
// line, fields separated by commas (no quoting: no field holds a comma).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"

namespace kalvo::analysis {

struct TableRecord {
  std::size_t Line = 0;             // from 1, for messages
  std::vector<std::string> Fields;  // trimmed, as many as the header names
};

struct TableFile {
  std::string Path;
  std::vector<std::string> Columns;
  std::vector<TableRecord> Records;

  // The index of a column; none when the header lacks it.
  std::optional<std::size_t> ColumnOf(std::string_view name) const;
  // "path, line N: " for a message about a record.
  std::string Where(const TableRecord& record) const;
};

// Reads a table whose header holds at least `required`.  FileError when
// the file does not open or read, naming it as `what` ("blank file") and
// saying why; BadArgument, naming the file and the line, for a
// record with a different number of fields or a header that lacks a
// column.
Outcome<TableFile> ReadTableFile(std::string_view path, std::string_view what,
                                 const std::vector<std::string>& required);

// The same from text already read (`path` only names it in messages).
Outcome<TableFile> ParseTable(std::string_view text, std::string_view path, const std::vector<std::string>& required);

// A field as a finite number; an error naming the file, line and column
// otherwise.  An empty field is none when `optional`.
Outcome<std::optional<double>> NumberField(const TableFile& table, const TableRecord& record, std::size_t column,
                                           bool optional = false);

}  // namespace kalvo::analysis
