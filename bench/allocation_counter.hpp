// Counts the bytes that the process holds through operator new, so that a
// benchmark can report the most memory one query needed.
#pragma once

#include <cstddef>

namespace kalvo_bench {

// Bytes held now.
std::size_t LiveBytes();

// Starts measuring a new peak from the bytes held now.
void ResetPeak();

// The most bytes held since the last ResetPeak, above what was held then.
std::size_t PeakBytesSinceReset();

}  // namespace kalvo_bench
