// The interference answer as a table: the columns every front end shows,
// and a section per target with the lines said above it.
#pragma once

#include <string>
#include <vector>

#include "analysis/interferences/interference_answer.hpp"
#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

std::vector<TableColumn> InterferenceColumns(const InterferenceQuery& query);

// raised: formulas for people with their mass numbers raised (⁴⁰Ar¹⁶O),
// for an output that takes UTF-8; programs get the ASCII text either way.
// Without texts the figures' cells carry their values alone, for a table
// that only programs read (CSV).
TableSection InterferenceSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised,
                                 bool texts = true);
// The same made in `section`, over whatever it held: its rows' cells are
// written over where they stand, so that a streamed answer's sections are
// made one after another without a new vector for every row of each.
void FillInterferenceSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised, bool texts,
                             TableSection& section);
// For the text form, which reads people's texts alone: the section's
// lines, and its rows' texts for people in `rows` (a cell each of the
// table's `columns`, those for programs alone empty) instead of cells.
void FillInterferenceTextSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised,
                                 const std::vector<TableColumn>& columns, TableSection& section, TextRows& rows);
// What WriteCsvRows makes of a target's section, appended to `text`
// straight from its rows, without their cells.
void AppendInterferenceCsvRows(const InterferenceQuery& query, const std::vector<TableColumn>& columns,
                               const TargetAnswer& answer, std::string& text);

}  // namespace kalvo::analysis
