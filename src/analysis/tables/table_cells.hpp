// A table's cells as the flat arrays a binding reads without parsing text
// (KalvoAnalysisTableCells): a kind, a number and two texts a cell, in the
// table's own columns, so that a column added to a table reaches every
// binding without a new function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/tables/answer_table.hpp"
#include "kalvo_analysis.h"

namespace kalvo::analysis {

class TableCells {
 public:
  // Starts a new table of these columns, forgetting the last.
  void Start(const std::vector<TableColumn>& columns);
  void Add(const TableSection& section);
  // The arrays, valid until the next Start().
  const KalvoAnalysisTableCells& View();

 private:
  std::vector<std::string> ColumnTexts_;  // key and title of each column, the records' texts
  std::vector<KalvoAnalysisTableColumn> Columns_;
  std::vector<std::size_t> SectionRows_;
  std::size_t RowCount_ = 0;
  std::vector<std::uint8_t> Kinds_;
  std::vector<double> Numbers_;
  std::string Texts_;
  std::string Shown_;
  KalvoAnalysisTableCells View_{};
};

}  // namespace kalvo::analysis
