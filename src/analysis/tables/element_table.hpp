// Elements as a table: atomic number, symbol and name, a row an element
// (one element, or the periodic table).
#pragma once

#include <vector>

#include "analysis/names/element_names.hpp"
#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

std::vector<TableColumn> ElementColumns();

TableSection ElementSection(const std::vector<Element>& elements);

}  // namespace kalvo::analysis
