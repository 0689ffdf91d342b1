// The peak constants of each instrument, read from INI text: the bundled
// data/peaks.ini (built into the layer, so that every front end and the
// page have it), or a user's file of the same form.
//
//   [sector-field]
//   flat_top=0.5
//   window=0.8
//   abundance_sensitivity_low=1e-6
//   abundance_sensitivity_high=1e-6
//   tail_exponent=1
//   tail_flat_within=0.02
//   valley_level=0.5
//   wing_level=0.02
//   wing_exponent=5
//   wings_from=1000
//   transmission=300:1, 4000:0.1, 10000:0.02
//
// Every key of a section must be given but the wings (none without them),
// the transmission (the same at every R without it) and a quadrupole's
// flat top; unknown keys are an error, so that a misspelt key never passes
// as a default.
#pragma once

#include <string_view>

#include "analysis/peaks/peak_model.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// The largest abundance sensitivity the model takes: beyond it the tails
// would rival the peaks they come from, and no instrument is that poor.
inline constexpr double kMostAbundanceSensitivity = 1e-3;
// The wings' level at the core's edge stays below this: R is defined where
// a peak is at 5 % of its height, which the wings may not fill.
inline constexpr double kMostWingLevel = 0.05;

// The constants of `instrument` in INI text.
Outcome<PeakConstants> ReadPeakConstants(std::string_view text, Instrument instrument);

// The bundled constants of an instrument (data/peaks.ini); an internal
// error only were the built-in file unreadable, which a test rules out.
Outcome<PeakConstants> DefaultPeakConstants(Instrument instrument);

// The bundled file's text, as built in.
std::string_view BundledPeakData();

}  // namespace kalvo::analysis
