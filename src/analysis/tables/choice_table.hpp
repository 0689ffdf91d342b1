// The choice of isotope as a table: a row per isotope for everyone (its
// signal, what the resolving power leaves, the figures), with the lines
// that say what was asked and the verdict; then, for people, a table of
// every interference with a predicted signal in the windows, with what the
// figures leave out.
#pragma once

#include <vector>

#include "analysis/choice/choose_answer.hpp"
#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

// The columns of the isotopes' rows: the table's, its CSV's and its cells'.
std::vector<TableColumn> ChoiceColumns();

// The isotopes' section, then the windows' (with columns of its own).
std::vector<TableSection> ChoiceSections(const ChooseQuery& query, const ChooseAnswer& answer);

}  // namespace kalvo::analysis
