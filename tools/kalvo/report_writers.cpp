#include "report_writers.hpp"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>

namespace kalvo::tool {
namespace {

constexpr const char* kColumnGap = "  ";

std::string CsvField(const Json& value) {
  if (value.is_null()) return std::string();
  if (!value.is_string()) return value.dump();
  const std::string& text = value.get_ref<const std::string&>();
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

Json RowObject(const Table& table, const std::vector<Cell>& row) {
  Json object = Json::object();
  for (std::size_t i = 0; i < table.Columns.size(); ++i) object[table.Columns[i].Key] = row[i].Value;
  return object;
}

void WritePadded(std::ostream& out, const std::string& text, std::size_t width, bool alignRight) {
  const std::string padding(width > text.size() ? width - text.size() : 0, ' ');
  if (alignRight) {
    out << padding << text;
  } else {
    out << text << padding;
  }
}

// One line of the table, without blanks at its end (where the last columns
// of a row are empty or left-aligned).
void WriteLine(std::ostream& out, const Table& table, const std::vector<std::size_t>& widths,
               const std::vector<std::string>& texts) {
  std::ostringstream line;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line << kColumnGap;
    WritePadded(line, texts[i], widths[i], table.Columns[i].AlignRight);
  }
  std::string text = line.str();
  text.erase(text.find_last_not_of(' ') + 1);
  out << text << '\n';
}

// A record for people: "title  value", a line a column.
void WriteRecord(const Table& table, std::ostream& out) {
  std::size_t width = 0;
  for (const Column& column : table.Columns) {
    if (!column.ForProgramsOnly) width = std::max(width, column.Title.size());
  }
  for (std::size_t i = 0; i < table.Columns.size(); ++i) {
    if (table.Columns[i].ForProgramsOnly) continue;
    WritePadded(out, table.Columns[i].Title, width, false);
    out << kColumnGap << table.Rows.front()[i].Text << '\n';
  }
}

}  // namespace

void WriteTable(const Report& report, std::ostream& out) {
  if (!report.Heading.empty()) out << report.Heading << '\n';
  const Table& all = report.Rows;
  if (all.Rows.empty()) {
    if (!report.EmptyNote.empty()) out << report.EmptyNote << '\n';
    return;
  }
  if (report.Shape == ReportShape::kRecord) {
    WriteRecord(all, out);
    return;
  }
  // The columns people see, and only those.
  Table table;
  for (std::size_t i = 0; i < all.Columns.size(); ++i) {
    if (!all.Columns[i].ForProgramsOnly) table.Columns.push_back(all.Columns[i]);
  }
  for (const auto& row : all.Rows) {
    std::vector<Cell> shown;
    for (std::size_t i = 0; i < all.Columns.size(); ++i) {
      if (!all.Columns[i].ForProgramsOnly) shown.push_back(row[i]);
    }
    table.Rows.push_back(std::move(shown));
  }
  std::vector<std::size_t> widths;
  std::vector<std::string> titles;
  for (const Column& column : table.Columns) {
    widths.push_back(column.Title.size());
    titles.push_back(column.Title);
  }
  for (const auto& row : table.Rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].Text.size());
  }
  WriteLine(out, table, widths, titles);
  for (const auto& row : table.Rows) {
    std::vector<std::string> texts;
    for (const Cell& cell : row) texts.push_back(cell.Text);
    WriteLine(out, table, widths, texts);
  }
}

void WriteCsv(const Report& report, std::ostream& out) {
  const Table& table = report.Rows;
  for (std::size_t i = 0; i < table.Columns.size(); ++i) out << (i > 0 ? "," : "") << CsvField(table.Columns[i].Key);
  out << '\n';
  for (const auto& row : table.Rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out << (i > 0 ? "," : "") << CsvField(row[i].Value);
    out << '\n';
  }
}

void WriteJson(const Report& report, std::ostream& out) {
  const Table& table = report.Rows;
  Json document;
  if (report.Shape != ReportShape::kList && table.Rows.size() == 1) {
    document = RowObject(table, table.Rows.front());
  } else {
    Json list = Json::array();
    for (const auto& row : table.Rows) list.push_back(RowObject(table, row));
    if (report.Context.empty()) {
      document = std::move(list);
    } else {
      document = report.Context;
      document[report.ListKey] = std::move(list);
    }
  }
  // Text the tool did not make itself (formulas, paths) must not stop the output.
  out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

void WriteReport(const Report& report, OutputFormat format, std::ostream& out) {
  switch (format) {
    case OutputFormat::kTable:
      WriteTable(report, out);
      break;
    case OutputFormat::kJson:
      WriteJson(report, out);
      break;
    case OutputFormat::kCsv:
      WriteCsv(report, out);
      break;
  }
}

}  // namespace kalvo::tool
