// The JSON document of a choice of isotope.
#pragma once

#include <string>
#include <vector>

#include "analysis/answers/choose_answer.hpp"
#include "analysis/answers/finding.hpp"

namespace kalvo::analysis {

// What the answer is and is not, in the words every front end shows.
inline constexpr const char* kChooseNote =
    "Isotope arithmetic over the data, not a model of an instrument: how much oxide, hydride or doubly charged "
    "ion forms depends on the instrument and its tuning. The screening figure is the summed abundance of the "
    "interferences the resolving power leaves, each scaled by the concentrations of its matrix elements and by "
    "its class's formation factor where one is given, over the isotope's abundance.";

// {"elements_file", "interference_file", "element", "resolution",
// "threshold_percent", "window", "components", "matrix", "formation",
// "warnings", "isotopes": [...], "recommended", "any_free", "verdict",
// "note"}
Outcome<std::string> ChoiceDocument(const ElementData& data, const ChooseQuery& query, const ChooseAnswer& answer,
                           const std::vector<Finding>& warnings);

}  // namespace kalvo::analysis
