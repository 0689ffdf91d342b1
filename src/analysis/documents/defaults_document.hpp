// The layer's defaults as one document, so that the front ends show and
// use the values the layer takes when a question names none, instead of
// copies of them.
#pragma once

#include <string>

#include "common/outcome.hpp"

namespace kalvo::analysis {

// {"components", "plasma", "threshold_percent", "resolution", "atoms",
// "most_atoms", "correction_atoms", "charges", "instrument",
// "tolerance_percent", "analyte", "tune", "window", "processor_threads"}: see
// KalvoAnalysisDefaults.
Outcome<std::string> DefaultsDocument();

}  // namespace kalvo::analysis
