// The JSON document of a target's correction equations.
#pragma once

#include <string>
#include <vector>

#include "analysis/corrections/correction_answer.hpp"
#include "analysis/files/finding.hpp"

namespace kalvo::analysis {

// A ratio of abundances to the digits the data carry, as the document and
// the table give it.
double CorrectionFigure(double value);
// The shares of a family at the masses of its steps; none for a family the
// answer does not hold.
const FamilyIsotopologues* FamilyIn(const CorrectionAnswer& answer, const Family& family);
// A family's share at a percentage, 0 without the family.
double SharePercentAt(const FamilyIsotopologues* family, HalfMass mass);
// The coefficient the isotopologue abundances give a step (its own may be
// a measured ratio's).
double FromAbundances(const CorrectionAnswer& answer, const CorrectionStep& step);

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
