#include "output.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

namespace kalvo::tool {
namespace {

constexpr const char* kColumnGap = "  ";

// A table document's column as people see it.
struct Column {
  std::string Title;
  bool AlignRight = false;
  bool Shown = true;  // not for programs alone
};

// A section's rows as people read them: a text a cell.
struct Rows {
  std::vector<Column> Columns;
  std::vector<std::vector<std::string>> Texts;
};

// The tool is one run of one thread: the width is set once, at its start.
std::optional<std::size_t>& WidthSet() {
  static std::optional<std::size_t> width;
  return width;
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

std::vector<std::size_t> Shown(const Rows& rows) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < rows.Columns.size(); ++i) {
    if (rows.Columns[i].Shown) shown.push_back(i);
  }
  return shown;
}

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
    made.push_back(
        {column.value("title", ""), column.value("numeric", false), column.value("for", "everyone") != "programs"});
  }
  return made;
}

std::vector<std::size_t> Widths(const Rows& rows, const std::vector<std::size_t>& shown) {
  std::vector<std::size_t> widths;
  for (const std::size_t i : shown) widths.push_back(WidthOf(rows.Columns[i].Title));
  for (const auto& row : rows.Texts) {
    for (std::size_t j = 0; j < shown.size(); ++j) widths[j] = std::max(widths[j], WidthOf(row[shown[j]]));
  }
  return widths;
}

std::size_t AlignedWidth(const Rows& rows) {
  std::size_t total = 0;
  bool first = true;
  for (const std::size_t width : Widths(rows, Shown(rows))) {
    total += width + (first ? 0 : std::char_traits<char>::length(kColumnGap));
    first = false;
  }
  return total;
}

// A line of titles, a line a row, no blanks at line ends.
void WriteAligned(const Rows& rows, std::ostream& out) {
  const std::vector<std::size_t> shown = Shown(rows);
  const std::vector<std::size_t> widths = Widths(rows, shown);
  const auto line = [&](const auto& textOf) {
    std::ostringstream text;
    for (std::size_t j = 0; j < shown.size(); ++j) {
      if (j > 0) text << kColumnGap;
      WritePadded(text, textOf(shown[j]), widths[j], rows.Columns[shown[j]].AlignRight);
    }
    std::string written = text.str();
    written.erase(written.find_last_not_of(' ') + 1);
    out << written << '\n';
  };
  line([&](std::size_t i) { return rows.Columns[i].Title; });
  for (const auto& row : rows.Texts) line([&](std::size_t i) { return row[i]; });
}

// A row a column a line: "title  text", the titles padded to the widest.
void WriteRecord(const Rows& rows, const std::vector<std::string>& row, std::ostream& out) {
  std::size_t width = 0;
  for (const std::size_t i : Shown(rows)) width = std::max(width, WidthOf(rows.Columns[i].Title));
  for (const std::size_t i : Shown(rows)) {
    std::ostringstream line;
    WritePadded(line, rows.Columns[i].Title, width, false);
    line << kColumnGap << row[i];
    std::string written = line.str();
    written.erase(written.find_last_not_of(' ') + 1);
    out << written << '\n';
  }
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

void WriteTableDocument(const Json& document, bool raised, std::ostream& out) {
  const std::vector<Column> columns = ColumnsOf(document["columns"]);
  bool firstSection = true;
  for (const Json& section : document["sections"]) {
    if (!firstSection) out << '\n';
    firstSection = false;
    for (const Json& line : section["lines"]) out << line.get<std::string>() << '\n';
    for (const Json& paragraph : section.value("before", Json::array()))
      WriteWrapped(paragraph.get<std::string>(), out);
    if (section["rows"].empty()) {
      if (section.value("when_empty", "") != "") out << section["when_empty"].get<std::string>() << '\n';
    } else {
      Rows rows{section.contains("columns") ? ColumnsOf(section["columns"]) : columns, {}};
      for (const Json& row : section["rows"]) {
        std::vector<std::string>& texts = rows.Texts.emplace_back();
        for (const Json& cell : row["cells"]) texts.push_back(CellText(cell, raised));
        texts.resize(rows.Columns.size());
      }
      const bool records = section.value("records", false);
      if (Shown(rows).empty()) {
        // Rows for programs alone show people nothing.
      } else if (!records && (!WidthSet() || AlignedWidth(rows) <= *WidthSet())) {
        WriteAligned(rows, out);
      } else {
        // A row at a time, each set apart by a blank line from what is
        // above it in the section.
        const bool above = !section["lines"].empty() || !section.value("before", Json::array()).empty();
        for (std::size_t r = 0; r < rows.Texts.size(); ++r) {
          if (r > 0 || (above && !records)) out << '\n';
          WriteRecord(rows, rows.Texts[r], out);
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

void WriteAnswer(OutputFormat format, const Document& answer, KalvoAnalysis* context, bool raised, std::ostream& out) {
  if (format == OutputFormat::kJson) {
    out << answer.Text;
  } else {
    WriteLastTable(format, context, raised, out);
  }
}

std::size_t ProseWidth() {
  constexpr std::size_t kProse = 100;
  return std::min(kProse, WidthSet().value_or(kProse));
}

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
