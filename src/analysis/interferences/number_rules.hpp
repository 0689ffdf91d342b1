// The numbers the questions take, each defined once: what a resolution, a
// threshold, a tolerance, a count of atoms and an abundance sensitivity may
// be, for a number a person types (KalvoAnalysisReadNumber) and for one a
// caller hands over as a double alike.
#pragma once

#include <string_view>

#include "analysis/names/typed_numbers.hpp"

namespace kalvo::analysis {

// The most monitor masses one chain of a correction may hold below its
// target: the default, and the most a question may ask for.
inline constexpr int kDefaultMaxChain = 4;
inline constexpr int kMostChain = 12;

// A resolving power m/dm above 0, or none.
const NumberRule& ResolutionRule();
// The smallest abundance shown, a percentage from 0 to 100.
const NumberRule& ThresholdRule();
// The share of the analyte's signal a row may leave, a percentage above 0
// and below 100.
const NumberRule& ToleranceRule();
// The most atoms of an ion, a whole number from 1 to kMostAtoms.
const NumberRule& AtomsRule();
// The signal one mass unit beside a peak per unit of the peak, on one
// side: a fraction from 0 to kMostAbundanceSensitivity.
const NumberRule& AbundanceSensitivityRule();

// The rule of an argument by its name ("resolution", "threshold",
// "tolerance", "atoms", "abundance sensitivity", "fraction", "threads",
// "max chain", and the
// names' "minimum abundance" of a component and "mass"); none for another
// name.
const NumberRule* NumberRuleNamed(std::string_view name);

}  // namespace kalvo::analysis
