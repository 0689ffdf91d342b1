// An interference search through the exports, with every result checked
// against what the search promises: a formula that ends within its room,
// a place in the window around the mass, an abundance that reaches the
// threshold, ascending masses, a record cleared when nothing is found, and
// combinations that match the straightforward reference search bit for bit.
#pragma once

#include <cstddef>

#include "kalvo.h"

namespace kalvo_fuzz {

// Runs the search to its end and returns the number of results.
std::size_t CheckedSearch(KalvoList* list, double mass, double threshold);

}  // namespace kalvo_fuzz
