// The kind of mass analyser an answer is about.  It sets what a resolving
// power R means, the shape of a peak, the window a signal is integrated
// over and the tails beside a peak (analysis/peaks/), and, for predicted
// signals, which blank levels apply.  Defined once here, so that every
// room and every front end names the two kinds alike.
#pragma once

#include <string_view>

#include "common/outcome.hpp"

namespace kalvo::analysis {

enum class Instrument {
  // R = m/dm with dm the peak's full width at 10 % of its height; peaks
  // Gaussian.
  kQuadrupole,
  // R = m/dm with dm the distance of two equal peaks whose valley falls to
  // 10 % of their height; peaks flat-topped.
  kSectorField,
};

// When a question names none.
inline constexpr Instrument kDefaultInstrument = Instrument::kSectorField;

// "quadrupole" or "sector-field" (any letter case; "sector_field" and
// "sector field" too).
Outcome<Instrument> ParseInstrument(std::string_view text);

// "quadrupole" or "sector-field": the text every answer and front end uses.
const char* InstrumentName(Instrument instrument);

}  // namespace kalvo::analysis
