#include "analysis/signal/table_file.hpp"

#include <algorithm>
#include <cerrno>

#include "analysis/names/argument_text.hpp"
#include "common/utf8_encoding.hpp"
#include "platform/file_contents.hpp"
#include "platform/platform.hpp"

namespace kalvo::analysis {
namespace {

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  while (true) {
    const std::size_t comma = line.find(',');
    fields.emplace_back(Trimmed(line.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return fields;
}

}  // namespace

std::optional<std::size_t> TableFile::ColumnOf(std::string_view name) const {
  const auto found = std::find(Columns.begin(), Columns.end(), name);
  if (found == Columns.end()) return std::nullopt;
  return static_cast<std::size_t>(found - Columns.begin());
}

std::string TableFile::Where(const TableRecord& record) const {
  return Path + ", line " + std::to_string(record.Line) + ": ";
}

Outcome<TableFile> ParseTable(std::string_view text, std::string_view path, const std::vector<std::string>& required) {
  TableFile table;
  table.Path = path;
  // A byte-order mark is no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t lineNumber = 0;
  bool header = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    std::vector<std::string> fields = SplitFields(content);
    if (header) {
      table.Columns = std::move(fields);
      header = false;
      continue;
    }
    if (fields.size() != table.Columns.size()) {
      return BadArgument(std::string(path) + ", line " + std::to_string(lineNumber) + ": " +
                         std::to_string(fields.size()) + " fields where the header names " +
                         std::to_string(table.Columns.size()));
    }
    table.Records.push_back({lineNumber, std::move(fields)});
  }
  if (header) return BadArgument(std::string(path) + ": no header line naming the columns");
  for (const std::string& column : required) {
    if (!table.ColumnOf(column)) return BadArgument(std::string(path) + ": no column " + Quoted(column));
  }
  return table;
}

Outcome<TableFile> ReadTableFile(std::string_view path, std::string_view what,
                                 const std::vector<std::string>& required) {
  // Any path the platform can open; a table of the model is a few
  // kilobytes, so a file of megabytes is no such table.
  constexpr std::size_t kAnyPathRoom = 32768;
  constexpr std::size_t kLongestTable = 4u << 20;
  const std::string named = std::string(what) + " " + std::string(path);
  errno = 0;
  const platform::File file = platform::OpenTextForReading(DecodeUtf8(path), kAnyPathRoom);
  if (!file) return FileError("cannot open " + named + ": " + platform::ReasonOfError(errno));
  std::string text;
  switch (platform::ReadContents(file.get(), kLongestTable, text)) {
    case platform::ReadEnd::kWhole:
      break;
    case platform::ReadEnd::kTooLong:
      return FileError("the " + named + " is longer than any table of the model (4 MiB); it is not read");
    case platform::ReadEnd::kFailed:
      return FileError("cannot read " + named + ": a read failed");
  }
  return ParseTable(text, path, required);
}

Outcome<std::optional<double>> NumberField(const TableFile& table, const TableRecord& record, std::size_t column,
                                           bool optional) {
  const std::string& field = record.Fields[column];
  if (field.empty() && optional) return std::optional<double>();
  const std::optional<double> number = ParseNumber(field);
  if (!number) {
    return BadArgument(table.Where(record) + table.Columns[column] + " is not a number: " + Quoted(field));
  }
  return number;
}

}  // namespace kalvo::analysis
