// A target's correction equations as a table: for programs a row a step
// of every equation (the interference, its monitor mass, the coefficient
// and the shares it comes from); for people the equation and what it
// costs, a row a correction made, what cannot be corrected and why, and
// where each coefficient comes from.
#pragma once

#include <vector>

#include "analysis/corrections/correction_answer.hpp"
#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

// The columns of the steps' rows: the table's, its CSV's and its cells'.
std::vector<TableColumn> CorrectionColumns();

// The steps' section (with what was asked), then the sections people read.
std::vector<TableSection> CorrectionSections(const CorrectionQuery& query, const CorrectionAnswer& answer);

}  // namespace kalvo::analysis
