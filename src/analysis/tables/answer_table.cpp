#include "analysis/tables/answer_table.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "analysis/documents/json_writer.hpp"
#include "analysis/figures/figures.hpp"
#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {
namespace {

constexpr std::string_view kColumnGap = "  ";

// The printed width of a text: its code points, so that a superscript or a
// name in any script takes one place a character.
std::size_t WidthOf(std::string_view text) {
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 1u : 0u; };
  std::size_t continuations = 0;
  std::size_t at = 0;
  // Eight bytes at a time where they are ASCII, as most cells are.
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    if ((word & kHighBits) == 0) continue;
    for (std::size_t i = at; i < at + 8; ++i) continuations += continues(text[i]);
  }
  for (; at < text.size(); ++at) continuations += continues(text[at]);
  return text.size() - continuations;
}

void AppendPadded(std::string& line, std::string_view text, std::size_t width, bool alignRight) {
  const std::size_t shown = WidthOf(text);
  const std::size_t padding = width > shown ? width - shown : 0;
  if (alignRight) line.append(padding, ' ');
  line.append(text);
  if (!alignRight) line.append(padding, ' ');
}

// `text` itself where it is UTF-8, else its bytes with each malformed
// sequence replaced (in `scratch`), as every form writes it.
std::string_view ValidText(std::string_view text, std::string& scratch) {
  if (IsUtf8(text)) return text;
  scratch.clear();
  AppendValidUtf8(scratch, text);
  return scratch;
}

bool ForPeople(const TableColumn& column) { return column.For != Audience::kPrograms; }
bool ForPrograms(const TableColumn& column) { return column.For != Audience::kPeople; }

// As printf's %.*f or %.*g writes it, without a format to read.
std::string Printed(std::chars_format format, int precision, double value) {
  char text[512];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, format, precision);
  return error == std::errc() ? std::string(text, end) : ShortestNumber(value);
}

std::string_view AudienceName(Audience audience) {
  switch (audience) {
    case Audience::kPeople:
      return "people";
    case Audience::kPrograms:
      return "programs";
    case Audience::kEveryone:
      break;
  }
  return "everyone";
}

void WriteValue(JsonWriter& json, const CellValue& value) {
  if (const auto* number = std::get_if<double>(&value)) {
    json.Number(*number);
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    json.Integer(*integer);
  } else if (const auto* truth = std::get_if<bool>(&value)) {
    json.Bool(*truth);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    json.String(*text);
  } else {
    json.Null();
  }
}

}  // namespace

void AppendCsvNumber(std::string& text, double value) {
  char figure[kShortestRoom];
  text.append(figure, WriteShortest(figure, value));
}

void AppendCsvText(std::string& text, std::string_view given) {
  std::string scratch;
  const std::string_view words = ValidText(given, scratch);
  const bool plain =
      std::none_of(words.begin(), words.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (plain) {
    text.append(words);
    return;
  }
  text.push_back('"');
  for (const char c : words) {
    if (c == '"') text.push_back('"');
    text.push_back(c);
  }
  text.push_back('"');
}

void AppendCsvField(std::string& text, const CellValue& value) {
  if (const auto* number = std::get_if<double>(&value)) {
    AppendCsvNumber(text, *number);
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    AppendInteger(text, *integer);
  } else if (const auto* truth = std::get_if<bool>(&value)) {
    text.append(*truth ? "true" : "false");
  } else if (const auto* words = std::get_if<std::string>(&value)) {
    AppendCsvText(text, *words);
  }
}

std::string CsvField(const CellValue& value) {
  std::string text;
  AppendCsvField(text, value);
  return text;
}

std::vector<std::string> WrappedLines(std::string_view paragraph, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < paragraph.size()) {
    std::size_t end = paragraph.size();
    if (end - start > width) {
      end = paragraph.rfind(' ', start + width);
      if (end == std::string_view::npos || end <= start) end = paragraph.find(' ', start + width);
      if (end == std::string_view::npos) end = paragraph.size();
    }
    lines.emplace_back(paragraph.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

namespace {

void AppendParagraph(std::string& text, std::string_view paragraph) {
  std::string scratch;
  for (const std::string& line : WrappedLines(ValidText(paragraph, scratch), kProseWidth))
    text.append(line).push_back('\n');
}

void AppendLine(std::string& text, std::string_view line) {
  AppendValidUtf8(text, line);
  text.push_back('\n');
}

// The rows aligned under the titles: `rows` of them, `cell(row, column)`
// the text people read of each cell.
template <typename CellText>
bool WriteTextRows(const std::vector<TableColumn>& columns, std::size_t rows, const CellText& cell, bool records,
                   std::string& text, const TextSink& sink) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (ForPeople(columns[i])) shown.push_back(i);
  }
  // Rows for programs alone show people nothing.
  if (shown.empty()) return true;
  // A cell's text as it is written: UTF-8, whatever a file held.
  std::string scratch;
  const auto valid = [&](std::string_view given) { return ValidText(given, scratch); };
  if (records) {
    // A column a line, the titles padded to the widest.
    std::size_t width = 0;
    for (const std::size_t i : shown) width = std::max(width, WidthOf(columns[i].Title));
    for (std::size_t r = 0; r < rows; ++r) {
      if (r > 0) text.push_back('\n');
      for (const std::size_t i : shown) {
        const std::size_t start = text.size();
        AppendPadded(text, columns[i].Title, width, false);
        text.append(kColumnGap).append(valid(cell(r, i)));
        const std::size_t last = text.find_last_not_of(' ');
        text.resize(last == std::string::npos || last < start ? start : last + 1);
        text.push_back('\n');
      }
    }
    return true;
  }
  std::vector<std::size_t> widths;
  for (const std::size_t i : shown) widths.push_back(WidthOf(columns[i].Title));
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t j = 0; j < shown.size(); ++j) widths[j] = std::max(widths[j], WidthOf(valid(cell(r, shown[j]))));
  }
  // Each line made where it goes, without its blanks at the end.
  const auto line = [&](const auto& textOf) {
    const std::size_t start = text.size();
    for (std::size_t j = 0; j < shown.size(); ++j) {
      if (j > 0) text.append(kColumnGap);
      AppendPadded(text, valid(textOf(shown[j])), widths[j], columns[shown[j]].Numeric);
    }
    const std::size_t last = text.find_last_not_of(' ');
    text.resize(last == std::string::npos || last < start ? start : last + 1);
    text.push_back('\n');
  };
  line([&](std::size_t i) { return columns[i].Title; });
  for (std::size_t r = 0; r < rows; ++r) {
    line([&](std::size_t i) -> std::string_view { return cell(r, i); });
    // A long section goes out in pieces.
    constexpr std::size_t kPieceBytes = 1 << 16;
    if (text.size() >= kPieceBytes) {
      if (!sink(text)) return false;
      text.clear();
    }
  }
  return true;
}

// A section's lines, its paragraphs, its rows (`rows` of them, by
// `writeRows`) or the line said when it has none, and its paragraphs after.
template <typename WriteRows>
bool WriteTextAround(const TableSection& section, std::size_t rows, const WriteRows& writeRows, const TextSink& sink) {
  std::string text;
  for (const std::string& line : section.Lines) AppendLine(text, line);
  for (const std::string& paragraph : section.Before) AppendParagraph(text, paragraph);
  if (rows == 0) {
    if (!section.WhenEmpty.empty()) AppendLine(text, section.WhenEmpty);
  } else if (!writeRows(text)) {
    return false;
  }
  for (const std::string& paragraph : section.After) {
    text.push_back('\n');
    AppendParagraph(text, paragraph);
  }
  return sink(text);
}

}  // namespace

bool WriteTextSection(const std::vector<TableColumn>& columns, const TableSection& section, const TextSink& sink) {
  const std::vector<TableColumn>& own = section.Columns.empty() ? columns : section.Columns;
  return WriteTextAround(
      section, section.Rows.size(),
      [&](std::string& text) {
        return WriteTextRows(
            own, section.Rows.size(),
            [&](std::size_t r, std::size_t i) -> std::string_view { return section.Rows[r][i].Text; }, section.Records,
            text, sink);
      },
      sink);
}

bool WriteTextSection(const std::vector<TableColumn>& columns, const TableSection& section, const TextRows& rows,
                      const TextSink& sink) {
  const std::size_t count = columns.empty() ? 0 : rows.CellCount() / columns.size();
  return WriteTextAround(
      section, count,
      [&](std::string& text) {
        return WriteTextRows(
            columns, count, [&](std::size_t r, std::size_t i) { return rows.Cell(r * columns.size() + i); },
            section.Records, text, sink);
      },
      sink);
}

bool WriteCsvHeader(const std::vector<TableColumn>& columns, const TextSink& sink) {
  std::string line;
  for (const TableColumn& column : columns) {
    if (!ForPrograms(column)) continue;
    if (!line.empty()) line.push_back(',');
    line.append(CsvField(std::string(column.Key)));
  }
  line.push_back('\n');
  return sink(line);
}

bool WriteCsvRows(const std::vector<TableColumn>& columns, const TableSection& section, const TextSink& sink) {
  if (!section.Columns.empty()) return true;
  std::string text;
  for (const TableRow& row : section.Rows) {
    bool first = true;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!ForPrograms(columns[i])) continue;
      if (!first) text.push_back(',');
      first = false;
      AppendCsvField(text, row[i].Value);
    }
    text.push_back('\n');
    if (text.size() >= kCsvPieceBytes) {
      if (!sink(text)) return false;
      text.clear();
    }
  }
  return text.empty() || sink(text);
}

namespace {

void WriteColumns(JsonWriter& json, const std::vector<TableColumn>& columns) {
  json.BeginArray();
  for (const TableColumn& column : columns) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("key").String(column.Key);
    json.Key("title").String(column.Title);
    json.Key("numeric").Bool(column.Numeric);
    json.Key("for").String(AudienceName(column.For));
    json.EndObject();
  }
  json.EndArray();
}

void WriteTexts(JsonWriter& json, const std::vector<std::string>& texts) {
  json.BeginArray(JsonWriter::Layout::kOneLine);
  for (const std::string& text : texts) json.String(text);
  json.EndArray();
}

// The document's opening: its columns, and the array the sections go in.
std::string TableOpening(const std::vector<TableColumn>& columns) {
  JsonWriter json;
  json.BeginObject();
  json.Key("columns");
  WriteColumns(json, columns);
  json.Key("sections").BeginArray();
  return json.Take();
}

std::string SectionText(const TableSection& section) {
  JsonWriter json;
  json.BeginObject();
  if (!section.Columns.empty()) {
    json.Key("columns");
    WriteColumns(json, section.Columns);
  }
  json.Key("lines");
  WriteTexts(json, section.Lines);
  json.Key("before");
  WriteTexts(json, section.Before);
  json.Key("when_empty").String(section.WhenEmpty);
  json.Key("rows").BeginArray();
  for (std::size_t r = 0; r < section.Rows.size(); ++r) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("marked").Bool(r < section.Marked.size() && section.Marked[r]);
    json.Key("cells").BeginArray();
    for (const TableCell& cell : section.Rows[r]) {
      json.BeginObject();
      json.Key("text").String(cell.Text);
      json.Key("value");
      WriteValue(json, cell.Value);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("chosen");
  if (section.Chosen) {
    json.Integer(static_cast<std::int64_t>(*section.Chosen));
  } else {
    json.Null();
  }
  json.Key("after");
  WriteTexts(json, section.After);
  json.Key("folded").Bool(section.Folded);
  json.Key("records").Bool(section.Records);
  json.EndObject();
  return json.Take();
}

}  // namespace

TableDocumentWriter::TableDocumentWriter(const std::vector<TableColumn>& columns, TextSink sink)
    : Columns_(columns), Sink_(std::move(sink)) {}

std::string TableDocumentWriter::SectionBody(const TableSection& section) const { return SectionText(section); }

bool TableDocumentWriter::PutBody(std::string_view body) {
  std::string text = First_ ? TableOpening(Columns_) : std::string(",");
  First_ = false;
  text.append("\n").append(body);
  return Sink_(text);
}

bool TableDocumentWriter::Finish() {
  std::string text = First_ ? TableOpening(Columns_) : std::string();
  First_ = false;
  text.append("\n]}\n");
  return Sink_(text);
}

TableFormWriter::TableFormWriter(const std::vector<TableColumn>& columns, TableForm form, TextSink sink)
    : Columns_(columns), Form_(form), Sink_(std::move(sink)), Document_(columns, Sink_) {}

bool TableFormWriter::Section(const TableSection& section) {
  std::string body;
  return SectionBody(section, SinkInto(body)) && PutBody(body);
}

bool TableFormWriter::SectionBody(const TableSection& section, const TextSink& sink) const {
  switch (Form_) {
    case TableForm::kCsv:
      return WriteCsvRows(Columns_, section, sink);
    case TableForm::kText:
      return WriteTextSection(Columns_, section, sink);
    case TableForm::kDocument:
      break;
  }
  return sink(Document_.SectionBody(section));
}

bool TableFormWriter::PutBody(std::string_view body) {
  const bool first = First_;
  First_ = false;
  switch (Form_) {
    case TableForm::kCsv:
      return (!first || WriteCsvHeader(Columns_, Sink_)) && (body.empty() || Sink_(body));
    case TableForm::kText:
      return (first || Sink_("\n")) && (body.empty() || Sink_(body));
    case TableForm::kDocument:
      break;
  }
  return Document_.PutBody(body);
}

bool TableFormWriter::Finish() {
  switch (Form_) {
    case TableForm::kCsv:
      return !First_ || WriteCsvHeader(Columns_, Sink_);
    case TableForm::kText:
      return true;
    case TableForm::kDocument:
      break;
  }
  return Document_.Finish();
}

std::string FixedText(double value, int places) { return FixedFigureText(value, places); }

std::string SignedFixedText(double value, int places) {
  std::string text(value >= 0 ? "+" : "");
  text.append(FixedText(value, places));
  return text;
}

std::string SignificantText(double value, int digits) { return Printed(std::chars_format::general, digits, value); }

}  // namespace kalvo::analysis
