// An instrument profile: what a measured blank and tune say of one
// instrument, in place of the bundled estimates of the predicted signal.
// It holds the blank level of each plasma species found (in the blank
// table's unit), the tune's CeO+/Ce+ and Ba++/Ba+ (from which the model
// scales every element's oxide and doubly charged formation), the
// sensitivity against m/z at the masses measured, and, where the tune
// showed it, the abundance sensitivity either side of a peak.
//
// Its text is a table in the form of the model's data files (table_file.hpp)
// with the columns quantity,key,value:
//   instrument,,quadrupole
//   oxide_ratio,CeO+/Ce+,0.0213
//   doubly_charged_ratio,Ba++/Ba+,0.0302
//   blank_bec_ug_per_l,ArO,52.1
//   sensitivity_cps_per_ug_per_l,59,5.12e4
//   abundance_sensitivity,low,2.1e-6      (the M-1 side; "high" the M+1 side)
// It carries no date, so that the same measurements give the same bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/names/instrument.hpp"
#include "analysis/signal/signal_data.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// A profile is a few hundred lines; a text of megabytes is none.
inline constexpr std::size_t kLongestProfile = 1u << 20;

struct InstrumentProfile {
  std::string Name;  // what answers call it: the file's name
  Instrument Kind = kDefaultInstrument;
  Blank PlasmaBlank;                               // the species found; the others keep the bundled level
  std::optional<double> CeO;                       // CeO+/Ce+
  std::optional<double> Ba2;                       // Ba++/Ba+
  Sensitivity Response;                            // none of its points: the bundled curve
  std::optional<double> AbundanceSensitivityLow;   // at M-1 over M
  std::optional<double> AbundanceSensitivityHigh;  // at M+1 over M
};

// Reads a profile's text; `name` names it in messages and answers.
// BadArgument naming the line for a text it cannot read.
Outcome<InstrumentProfile> ParseProfile(std::string_view text, std::string_view name);

// The model's data with the profile in place of the estimates it measured:
// its instrument's blank (species by species), sensitivity curve and the
// tune's two reference ratios.
SignalData WithProfile(const SignalData& data, const InstrumentProfile& profile);

}  // namespace kalvo::analysis
