// Isotopes as a table: a row an isotope with its mass, its abundance as
// the elements file wrote it and its relative sensitivity factor; for the
// isotopes of an element or of a nominal mass under a heading, for one
// isotope as a record (a column a line).
#pragma once

#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/tables/answer_table.hpp"

namespace kalvo::analysis {

std::vector<TableColumn> IsotopeColumns();

// The isotopes under `heading`; "none in FILE" when there are none.
TableSection IsotopeListSection(const std::string& heading, const std::string& elementsFile,
                                const std::vector<IsotopeFacts>& isotopes);
// One isotope, a column a line.
TableSection IsotopeRecordSection(const IsotopeFacts& isotope);

// The headings: "Isotopes of iron (Fe, atomic number 26)"; "Isotopes of
// nominal mass 40", with "(40.3 taken as 40)" where the mass typed was
// not its nominal mass.
std::string IsotopesOfElementHeading(const Element& element);
std::string IsotopesOfMassHeading(std::string_view typed, int massNumber);

}  // namespace kalvo::analysis
