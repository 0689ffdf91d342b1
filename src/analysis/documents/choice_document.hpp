// The JSON document of a choice of isotope.
#pragma once

#include <string>
#include <vector>

#include "analysis/choice/choose_answer.hpp"
#include "analysis/files/finding.hpp"

namespace kalvo::analysis {

// What the answer is and is not, in the words every front end shows.
inline constexpr const char* kChooseNote =
    "Each isotope's bias is what the resolving power leaves of the predicted signal of every interference in its "
    "window, over the isotope's own signal; the precision is what its counts allow; the figure puts the two "
    "together and the lowest is recommended. Ions made of the analyte's own element with plasma atoms are "
    "calibrated with it and bias nothing. The predictions are orders of magnitude (see each one's range): a "
    "measured blank, the tune report's ratios and the matrix's real concentrations make them yours. Left out: "
    "collision and reaction cells, blank subtraction and corrections, matrix suppression, "
    "contamination.";

// {"elements_file", "interference_file", "element", "resolution",
// "threshold_percent", "window", "components", "sample", "formation",
// "warnings", "isotopes": [...], "recommended", "verdict", "note"}
Outcome<std::string> ChoiceDocument(const ElementData& data, const ChooseQuery& query, const ChooseAnswer& answer,
                                    const std::vector<Finding>& warnings);

}  // namespace kalvo::analysis
