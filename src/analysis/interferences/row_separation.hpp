// What the instrument's peaks make of a target's rows: for each, the R it
// needs and, at the query's resolution, what it leaves and the verdict.
// Every row is weighed by its Signal and the target by its own, so that a
// predicted signal takes the abundance's place without a change here.
#pragma once

#include "analysis/interferences/interference_answer.hpp"

namespace kalvo::analysis {

// The query's peak model, or the bundled one of the default instrument.
PeakModel PeakModelOf(const InterferenceQuery& query);

// The share of its low-resolution signal the query's instrument passes at
// the query's resolving power: 1 without one.
double TransmissionOf(const InterferenceQuery& query);

// Fills every row's Needs, and with a resolution its Separated and
// Resolved and the answer's ResolvedCount.
void SeparateRows(const InterferenceQuery& query, TargetAnswer& answer);

}  // namespace kalvo::analysis
