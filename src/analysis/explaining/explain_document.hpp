// The explain answer as the layer hands it out: a JSON document, the
// table every front end renders, and the picture of measured bars against
// the fitted stack.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/explaining/explain_answer.hpp"
#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

// {"sample", "blank", "standard", "profile", "signal_time", "blank_time",
// "time_unit", "found_windows", "unit", "elements": [...], "masses": [...],
// "flags": [...], "note", "warnings"}; `profile` the instrument profile's
// name (none: the bundled estimates).
Outcome<std::string> ExplainDocument(const ExplainAnswer& answer, const std::optional<std::string>& profile);

// The table: a section of elements, then one of masses (flags and note as
// paragraphs around them).  Both sections share the table's columns; a
// column a section does not fill stays empty.
std::vector<TableColumn> ExplainColumns();
std::vector<TableSection> ExplainSections(const ExplainAnswer& answer);

// SVG: a bar a mass (measured, on a log scale), beside it the fitted stack
// by contributor, below the residual in units of its uncertainty.
std::string ExplainPicture(const ExplainAnswer& answer);

}  // namespace kalvo::analysis
