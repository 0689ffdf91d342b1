// The correction equations as people and programs read them: shared by
// `correct` and `choose --corrections`.
#pragma once

#include <ostream>

#include "output.hpp"

namespace kalvo::tool {

// A row a step of every equation: the CSV of an answer.
Table CorrectionStepTable(const Json& answer);
// The equation, its terms, what cannot be made and each coefficient's
// source, for people.
void WriteCorrectionsForPeople(const Json& answer, std::ostream& out);

}  // namespace kalvo::tool
