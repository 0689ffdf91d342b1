// The JSON document of a target's correction equations.
#pragma once

#include <string>
#include <vector>

#include "analysis/answers/finding.hpp"
#include "analysis/corrections/correction_answer.hpp"

namespace kalvo::analysis {

// {"elements_file", "interference_file", "target", "resolution",
// "threshold_percent", "atoms", "components", "plasma", "absent",
// "ratios", "monitors", "warnings", "equation": {"text", "ascii",
// "masses", "added_masses", "coefficients", "noise_amplification",
// "solved_as_system"}, "corrections": [{"interference", "family", "class",
// "share_percent", "made", "reason", "text", "ascii", "equation",
// "coefficients", "added_masses", "noise_amplification", "steps"}],
// "signals", "signals_measured", "note"}
Outcome<std::string> CorrectionDocument(const ElementData& data, const CorrectionQuery& query,
                                        const CorrectionAnswer& answer, const std::vector<Finding>& warnings);

}  // namespace kalvo::analysis
