#include "output.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <cstdio>
#include <sstream>

namespace kalvo::tool {
namespace {

constexpr const char* kColumnGap = "  ";

// A number as the JSON library lays it out (a point or an exponent of at
// least two digits: "55.0", "24.13", "1.5e-05"), with the shortest digits
// that read back as the same double: the library's own digits are at
// times longer (0.042750134100000003).
std::string ShortestText(const Json& value) {
  if (!value.is_number_float()) return value.dump();
  const double number = value.get<double>();
  if (!std::isfinite(number) || number == 0.0) return value.dump();
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, std::fabs(number), std::chars_format::scientific);
  if (error != std::errc()) return value.dump();
  const std::string_view scientific(text, static_cast<std::size_t>(end - text));
  const std::size_t e = scientific.find('e');
  if (e == std::string_view::npos) return value.dump();
  std::string digits(1, scientific[0]);
  if (e > 2) digits.append(scientific.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0), scientific.data() + scientific.size(),
                  exponent);
  constexpr int kLargestPoint = 15;
  constexpr int kSmallestPoint = -3;
  const int point = exponent + 1;
  const auto length = static_cast<int>(digits.size());
  std::string shown;
  if (number < 0) shown.push_back('-');
  if (length <= point && point <= kLargestPoint) {
    shown.append(digits).append(static_cast<std::size_t>(point - length), '0').append(".0");
  } else if (point > 0 && point <= kLargestPoint) {
    const auto whole = static_cast<std::size_t>(point);
    shown.append(digits, 0, whole).push_back('.');
    shown.append(digits, whole, std::string::npos);
  } else if (point >= kSmallestPoint && point <= 0) {
    shown.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
  } else {
    shown.push_back(digits[0]);
    if (length > 1) shown.append(".").append(digits, 1, std::string::npos);
    const int magnitude = std::abs(point - 1);
    shown.append(point - 1 < 0 ? "e-" : "e+");
    if (magnitude < 10) shown.push_back('0');
    shown.append(std::to_string(magnitude));
  }
  return shown;
}

// The tool is one run of one thread: the width is set once, at its start.
std::optional<std::size_t>& WidthSet() {
  static std::optional<std::size_t> width;
  return width;
}

std::string CsvField(const Json& value) {
  if (value.is_null()) return std::string();
  if (!value.is_string()) return ShortestText(value);
  const std::string& text = value.get_ref<const std::string&>();
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

// The columns a text takes: a character each (every byte of UTF-8 but the
// continuation bytes starts one).
std::size_t WidthOf(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void WritePadded(std::ostream& out, const std::string& text, std::size_t width, bool alignRight) {
  const std::size_t used = WidthOf(text);
  const std::string padding(width > used ? width - used : 0, ' ');
  if (alignRight) {
    out << padding << text;
  } else {
    out << text << padding;
  }
}

std::vector<std::size_t> Shown(const Table& table) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < table.Columns.size(); ++i) {
    if (!table.Columns[i].ForProgramsOnly) shown.push_back(i);
  }
  return shown;
}

std::string Printed(const char* format, int precision, double value) {
  char text[512];
  const int length = std::snprintf(text, sizeof text, format, precision, value);
  return length > 0 && static_cast<std::size_t>(length) < sizeof text ? std::string(text, static_cast<std::size_t>(length))
                                                                       : Json(value).dump();
}

}  // namespace

void SetTableWidth(std::optional<std::size_t> columns) { WidthSet() = columns; }

std::optional<std::size_t> TableWidth() { return WidthSet(); }

std::size_t WidestLine(const std::string& text) {
  std::size_t widest = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // Characters, not bytes: raised digits take two or three bytes.
    const auto characters = std::count_if(text.begin() + static_cast<std::ptrdiff_t>(start),
                                          text.begin() + static_cast<std::ptrdiff_t>(end),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    widest = std::max(widest, static_cast<std::size_t>(characters));
    start = end + 1;
  }
  return widest;
}

namespace {

// A cell's text for this output: where the output does not take UTF-8, a
// text raised for people (⁴⁰Ar¹⁶O) is shown as its ASCII value.
std::string CellText(const Json& cell, bool raised) {
  const std::string text = cell.value("text", "");
  const Json value = cell.value("value", Json());
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !raised && !ascii && value.is_string() ? value.get<std::string>() : text;
}

std::vector<Column> ColumnsOf(const Json& columns) {
  std::vector<Column> made;
  for (const Json& column : columns) {
    const std::string audience = column.value("for", "everyone");
    made.push_back({column.value("key", ""), column.value("title", ""), column.value("numeric", false),
                    audience == "programs", audience == "people"});
  }
  return made;
}

std::size_t AlignedWidth(const Table& table) {
  std::size_t total = 0;
  bool first = true;
  for (const std::size_t i : Shown(table)) {
    std::size_t width = WidthOf(table.Columns[i].Title);
    for (const auto& row : table.Rows) width = std::max(width, WidthOf(row[i].Text));
    total += width + (first ? 0 : std::char_traits<char>::length(kColumnGap));
    first = false;
  }
  return total;
}

}  // namespace

void WriteTableDocument(const Json& document, bool raised, std::ostream& out) {
  const std::vector<Column> columns = ColumnsOf(document["columns"]);
  bool firstSection = true;
  for (const Json& section : document["sections"]) {
    if (!firstSection) out << '\n';
    firstSection = false;
    for (const Json& line : section["lines"]) out << line.get<std::string>() << '\n';
    for (const Json& paragraph : section.value("before", Json::array())) WriteWrapped(paragraph.get<std::string>(), out);
    if (section["rows"].empty()) {
      if (section.value("when_empty", "") != "") out << section["when_empty"].get<std::string>() << '\n';
    } else {
      Table table{section.contains("columns") ? ColumnsOf(section["columns"]) : columns, {}};
      for (const Json& row : section["rows"]) {
        std::vector<Cell>& cells = table.Rows.emplace_back();
        for (const Json& cell : row["cells"]) cells.push_back({CellText(cell, raised), cell.value("value", Json())});
        cells.resize(table.Columns.size());
      }
      if (Shown(table).empty()) {
        // Rows for programs alone show people nothing.
      } else if (!WidthSet() || AlignedWidth(table) <= *WidthSet()) {
        WriteTable(table, out);
      } else {
        // Too wide: a row at a time, each set apart by a blank line.
        for (const auto& row : table.Rows) {
          out << '\n';
          WriteRecord(Table{table.Columns, {row}}, out);
        }
      }
    }
    for (const Json& paragraph : section.value("after", Json::array())) {
      out << '\n';
      WriteWrapped(paragraph.get<std::string>(), out);
    }
  }
}

void WriteLastTable(OutputFormat format, KalvoAnalysis* context, bool raised, std::ostream& out) {
  const auto table = [&](int32_t form) {
    const char* text = nullptr;
    if (KalvoAnalysisTable(context, form, &text) != KALVO_ANALYSIS_OK || text == nullptr) {
      throw DataError(KalvoAnalysisLastError(context));
    }
    return std::string(text);
  };
  if (format == OutputFormat::kCsv) {
    out << table(KALVO_ANALYSIS_FORMAT_CSV);
    return;
  }
  const std::string text = table(KALVO_ANALYSIS_FORMAT_TEXT);
  if (!WidthSet() || WidestLine(text) <= *WidthSet()) {
    out << text;
    return;
  }
  WriteTableDocument(Json::parse(table(KALVO_ANALYSIS_FORMAT_TABLE)), raised, out);
}

std::size_t ProseWidth() {
  constexpr std::size_t kProse = 100;
  return std::min(kProse, WidthSet().value_or(kProse));
}

void WriteTable(const Table& table, std::ostream& out) {
  const std::vector<std::size_t> shown = Shown(table);
  std::vector<std::size_t> widths;
  for (const std::size_t i : shown) widths.push_back(WidthOf(table.Columns[i].Title));
  for (const auto& row : table.Rows) {
    for (std::size_t j = 0; j < shown.size(); ++j) widths[j] = std::max(widths[j], WidthOf(row[shown[j]].Text));
  }
  std::size_t total = 0;
  for (const std::size_t width : widths) total += width + (total > 0 ? std::char_traits<char>::length(kColumnGap) : 0);
  if (WidthSet() && total > *WidthSet()) {
    // Too wide for the terminal: each row as a record, readable at any width.
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
      if (r > 0) out << '\n';
      Table one{table.Columns, {table.Rows[r]}};
      WriteRecord(one, out);
    }
    return;
  }
  const auto line = [&](const auto& textOf) {
    std::ostringstream text;
    for (std::size_t j = 0; j < shown.size(); ++j) {
      if (j > 0) text << kColumnGap;
      WritePadded(text, textOf(shown[j]), widths[j], table.Columns[shown[j]].AlignRight);
    }
    std::string written = text.str();
    written.erase(written.find_last_not_of(' ') + 1);
    out << written << '\n';
  };
  line([&](std::size_t i) { return table.Columns[i].Title; });
  for (const auto& row : table.Rows) line([&](std::size_t i) { return row[i].Text; });
}

void WriteRecord(const Table& table, std::ostream& out) {
  std::size_t width = 0;
  for (const std::size_t i : Shown(table)) width = std::max(width, WidthOf(table.Columns[i].Title));
  for (const auto& row : table.Rows) {
    for (const std::size_t i : Shown(table)) {
      WritePadded(out, table.Columns[i].Title, width, false);
      out << kColumnGap << row[i].Text << '\n';
    }
  }
}

void WriteCsv(const Table& table, std::ostream& out, bool header) {
  std::vector<std::size_t> keys;
  for (std::size_t i = 0; i < table.Columns.size(); ++i) {
    if (!table.Columns[i].ForPeopleOnly) keys.push_back(i);
  }
  const auto line = [&](const auto& fieldOf) {
    for (std::size_t j = 0; j < keys.size(); ++j) out << (j > 0 ? "," : "") << fieldOf(keys[j]);
    out << '\n';
  };
  if (header) line([&](std::size_t i) { return CsvField(table.Columns[i].Key); });
  for (const auto& row : table.Rows) line([&](std::size_t i) { return CsvField(row[i].Value); });
}

void WriteAnswer(OutputFormat format, const Document& answer, const Table& table, std::ostream& out,
                 const std::function<void()>& forPeople) {
  switch (format) {
    case OutputFormat::kJson:
      out << answer.Text;
      return;
    case OutputFormat::kCsv:
      WriteCsv(table, out);
      return;
    case OutputFormat::kTable:
      forPeople();
  }
}

std::string NumberText(const Json& value) { return value.is_null() ? "-" : ShortestText(value); }

std::string FixedText(double value, int places) { return Printed("%.*f", places, value); }

std::string SignedFixedText(double value, int places) {
  std::string text(value >= 0 ? "+" : "");
  text.append(FixedText(value, places));
  return text;
}

std::string SignificantText(double value, int digits) { return Printed("%.*g", digits, value); }

// A paragraph broken at spaces into lines of at most `width` characters.
void WriteWrapped(const std::string& text, std::ostream& out, std::size_t width) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    if (end - start > width) {
      end = text.rfind(' ', start + width);
      if (end == std::string::npos || end <= start) end = text.find(' ', start + width);
      if (end == std::string::npos) end = text.size();
    }
    out << text.substr(start, end - start) << '\n';
    start = end + 1;
  }
}

}  // namespace kalvo::tool
