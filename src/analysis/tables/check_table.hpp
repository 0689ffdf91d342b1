// A file check as a table: for programs a row a finding (file, kind, line,
// message); for people a line a finding, "FILE:LINE: WHAT", and a line
// for each file with none, as compilers and linters write them.
#pragma once

#include <vector>

#include "analysis/files/finding.hpp"
#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

std::vector<TableColumn> CheckColumns();

TableSection CheckSection(const std::vector<FileFindings>& files);

}  // namespace kalvo::analysis
