// From a measurement to one intensity a nominal m/z, with its standard
// uncertainty: what the fit explains.
//
// - A spectrum of one value a mass gives its values; a profile gives each
//   peak's area (the points' intensities times the m/z each spans, summed
//   over m/z n - 0.5 to n + 0.5), which is the peak's height for a flat-
//   topped peak of 1 u.  Their uncertainty is the counting statistics of
//   the model's counting time a mass (signal data, counting_time).
// - A table of samples gives its first row (the others are said).
// - A time-resolved run gives the mean over its signal window less the
//   mean over its blank windows, with the standard error of both means
//   (which takes in the yield's drift along the run as well as counting).
//   Windows not given are found from the summed signal: the blank is what
//   lies before the summed signal's rise (and after its fall) to within
//   the transitions; the signal is where the sum stands above the blank by
//   a tenth of the way to its plateau (the 90th percentile), trimmed at
//   each end by a tenth of its length (at least two rows), so that the
//   rise and the washout count in neither.
// A measured blank given beside the sample is taken off each mass.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/measured/measurement.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

struct TimeWindow {
  double From = 0.0;
  double To = 0.0;
};

// "0:15,130:160" (blank windows), "20:120" (one signal window), in the
// file's time unit; `what` names it in messages.
Outcome<std::vector<TimeWindow>> ParseTimeWindows(std::string_view text, std::string_view what);

struct MassIntensity {
  int Mz = 0;
  std::string Channel;  // the header or m/z it was read from
  double Cps = 0.0;
  double Sigma = 0.0;
};

struct MeasuredIntensities {
  std::vector<MassIntensity> Masses;  // in ascending m/z
  // Of a time-resolved run: the windows used and whether they were found.
  std::optional<TimeWindow> Signal;
  std::vector<TimeWindow> BlankWindows;
  bool FoundWindows = false;
  std::size_t SignalRows = 0;
  std::size_t BlankRows = 0;
  std::vector<std::string> Warnings;
};

struct IntensityQuestion {
  std::optional<TimeWindow> Signal;      // none: found
  std::vector<TimeWindow> BlankWindows;  // none: found (or the blank measurement)
  const Measurement* Blank = nullptr;    // a measured blank, taken off
  double CountingTime = 1.0;             // s a mass, for counting statistics
  bool NoBlank = false;                  // a blank run itself: nothing taken off
};

Outcome<MeasuredIntensities> IntensitiesOf(const Measurement& measurement, const IntensityQuestion& question);

}  // namespace kalvo::analysis
