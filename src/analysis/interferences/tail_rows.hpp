// The rows beside a target's window that reach it through their peaks'
// tails: the argon ions of the plasma one mass unit away (40Ar beside 39K
// and 41K, 40Ar16O beside 55Mn and 57Fe), whose background dwarfs any
// analyte, and the doubly charged ions half a mass unit away (91Zr++ at
// 45.45 beside 45Sc and 46Ti).  Each keeps the class it has and is marked
// as a tail; the peak model then weighs what its tail leaves in the
// target's window.
#pragma once

#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/interferences/interference_answer.hpp"

namespace kalvo::analysis {

// The distances from the target at which tail rows are looked for, u.
inline constexpr double kNeighbourDistance = 1.0;
inline constexpr double kHalfMassDistance = 0.5;
// A neighbour one mass unit away is listed from this abundance (percent)
// of its isotopologue: the major argon ions.
inline constexpr double kNeighbourThresholdPercent = 1.0;

// Keeps in `kept`, the isotopes the question keeps of `query`, what its
// tails' queries find at every mass, so that each target's tails' windows
// take their part of those instead of searching.
void KeepTailCombinations(const ElementData& data, const InterferenceQuery& query, KeptIsotopes& kept);

// The tail rows of a target, in ascending mass; none when the query asks
// for no tails.
std::vector<InterferenceRow> TailRows(const ElementData& data, const InterferenceQuery& query, const Target& target);

}  // namespace kalvo::analysis
