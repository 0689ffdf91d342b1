#include "analysis/tables/table_cells.hpp"

#include <limits>
#include <variant>

#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {
namespace {

std::int32_t AudienceCode(Audience audience) {
  switch (audience) {
    case Audience::kPeople:
      return KALVO_ANALYSIS_AUDIENCE_PEOPLE;
    case Audience::kPrograms:
      return KALVO_ANALYSIS_AUDIENCE_PROGRAMS;
    case Audience::kEveryone:
      break;
  }
  return KALVO_ANALYSIS_AUDIENCE_EVERYONE;
}

// A cell's text appended as the arrays hold it: UTF-8, and a zero byte
// only at its end, so that a reader counting texts by their ends finds
// every cell where it is, whatever a file wrote into a formula.
void AppendCellText(std::string& texts, std::string_view text) {
  const std::size_t start = texts.size();
  AppendValidUtf8(texts, text);
  if (texts.find('\0', start) == std::string::npos) return;
  std::string kept = texts.substr(start);
  texts.resize(start);
  for (const char c : kept) {
    if (c == '\0') {
      texts.append("\xEF\xBF\xBD");
    } else {
      texts.push_back(c);
    }
  }
}

}  // namespace

void TableCells::Start(const std::vector<TableColumn>& columns) {
  ColumnTexts_.clear();
  Columns_.clear();
  SectionRows_.clear();
  RowCount_ = 0;
  Kinds_.clear();
  Numbers_.clear();
  Texts_.clear();
  Shown_.clear();
  // Reserved whole first: the records point into these texts.
  ColumnTexts_.reserve(2 * columns.size());
  for (const TableColumn& column : columns) {
    ColumnTexts_.emplace_back(column.Key);
    ColumnTexts_.emplace_back(column.Title);
    Columns_.push_back({ColumnTexts_[ColumnTexts_.size() - 2].c_str(), ColumnTexts_.back().c_str(),
                        column.Numeric ? 1 : 0, AudienceCode(column.For)});
  }
}

void TableCells::Add(const TableSection& section) {
  // A table of its own for people is no part of the cells.
  if (!section.Columns.empty()) return;
  SectionRows_.push_back(section.Rows.size());
  RowCount_ += section.Rows.size();
  // A row short of cells is padded, so that every row has a cell a column.
  const TableCell empty;
  for (const TableRow& row : section.Rows) {
    for (std::size_t i = 0; i < Columns_.size(); ++i) {
      const TableCell& cell = i < row.size() ? row[i] : empty;
      std::uint8_t kind = KALVO_ANALYSIS_CELL_NONE;
      double number = std::numeric_limits<double>::quiet_NaN();
      if (const auto* value = std::get_if<double>(&cell.Value)) {
        kind = KALVO_ANALYSIS_CELL_NUMBER;
        number = *value;
      } else if (const auto* integer = std::get_if<std::int64_t>(&cell.Value)) {
        kind = KALVO_ANALYSIS_CELL_INTEGER;
        number = static_cast<double>(*integer);
      } else if (const auto* truth = std::get_if<bool>(&cell.Value)) {
        kind = KALVO_ANALYSIS_CELL_TRUTH;
        number = *truth ? 1.0 : 0.0;
      } else if (const auto* text = std::get_if<std::string>(&cell.Value)) {
        kind = KALVO_ANALYSIS_CELL_TEXT;
        AppendCellText(Texts_, *text);
      }
      Texts_.push_back('\0');
      AppendCellText(Shown_, cell.Text);
      Shown_.push_back('\0');
      Kinds_.push_back(kind);
      Numbers_.push_back(number);
    }
  }
}

const KalvoAnalysisTableCells& TableCells::View() {
  View_.Columns = Columns_.data();
  View_.ColumnCount = Columns_.size();
  View_.SectionRows = SectionRows_.data();
  View_.SectionCount = SectionRows_.size();
  View_.RowCount = RowCount_;
  View_.Kinds = Kinds_.data();
  View_.Numbers = Numbers_.data();
  View_.Texts = Texts_.data();
  View_.TextsSize = Texts_.size();
  View_.Shown = Shown_.data();
  View_.ShownSize = Shown_.size();
  return View_;
}

}  // namespace kalvo::analysis
