// The classes of interference as a table, in the order they are tried:
// each with its definition, an example and (for programs) the colour a
// picture draws it in.
#pragma once

#include <vector>

#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

std::vector<TableColumn> ClassColumns();

TableSection ClassSection();

}  // namespace kalvo::analysis
