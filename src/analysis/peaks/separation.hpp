// What a resolving power leaves of one interference: the share of the
// interferent's signal that falls into the analyte's integration window,
// times that signal, over the analyte's signal.  Signals are whatever the
// caller weighs peaks by (a predicted signal, or an abundance), in one
// unit for the analyte and its interferents.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/peaks/peak_model.hpp"

namespace kalvo::analysis {

// The share of the analyte's signal an interference may leave, in percent,
// when a question names none.
inline constexpr double kDefaultTolerancePercent = 1.0;

// What the verdicts leave out, as every answer says it: rows weighed by
// abundance (no sample), or by the sample's predicted signal.
inline constexpr const char* kPeakModelNote =
    "Peaks are modelled (trapezoids or Gaussians with wings and tails of an assumed shape) and weighed by abundance, "
    "not by how much of each ion the plasma and the sample make (a sample weighs them by predicted signal): a needed "
    "R is good to about 20 %, a tail's share to a factor of 10, and a big plasma ion beside a trace analyte needs "
    "more than this says.";
inline constexpr const char* kPeakModelNoteWithSample =
    "Peaks are modelled (trapezoids or Gaussians with wings and tails of an assumed shape) and weighed by the "
    "sample's predicted signal, itself an order of magnitude (see each prediction's range): a needed R is good to "
    "about 20 % at a given ratio of signals, a wing's or a tail's share to a factor of 10, and a big neighbour needs "
    "more R than its m/dm.";

// The peaks a question is about: an instrument's constants and the share
// it tolerates.
struct PeakModel {
  PeakConstants Constants;
  double TolerancePercent = kDefaultTolerancePercent;
  std::optional<std::string> File = std::nullopt;  // where the constants come from; none: the bundled
};

struct PeakSignal {
  double Mass = 0.0;    // u
  double Signal = 0.0;  // above 0
};

enum class Verdict {
  // What remains is below the tolerance and the peaks stand apart: their
  // sum falls between them below the valley level of the smaller one.
  kSeparated,
  // What remains is below the tolerance, but the peaks do not stand apart:
  // a small interferent, or one whose flank the window misses.
  kWithinTolerance,
  // What remains reaches the tolerance.
  kNotSeparated,
};

const char* VerdictName(Verdict verdict);  // "separated", "within tolerance", "not separated"

struct Separation {
  double WindowShare = 0.0;       // of the interferent's signal, in the analyte's window
  double RemainingPercent = 0.0;  // that signal over the analyte's, percent
  Verdict Kind = Verdict::kNotSeparated;
};

// At one resolving power (above 0).
Separation Assess(const PeakModel& model, double resolution, const PeakSignal& analyte, const PeakSignal& interferent);

// The least whole R from which what remains stays below the tolerance at
// every higher R (up to 10^9), so that a row is never "not separated" at
// or above its needed R.  What remains mostly falls as R grows, but not
// always: a tail's flat part beside the window can make it rise again a
// little after a first fall below the tolerance, and the needed R is then
// the last such fall, not the first.  `Any` when it is below at every R (a
// small interferent), and no value when no R keeps it below (masses that
// coincide, or tails too big).
struct NeededResolution {
  std::optional<double> Value;
  bool Any = false;
};
NeededResolution ResolutionNeeded(const PeakModel& model, const PeakSignal& analyte, const PeakSignal& interferent);

// ResolutionNeeded for many pairs under one model: it estimates each R
// from a table of the core's shares, made once when first needed, and
// settles it with a few exact tries; above it, bounds of what remains over
// spans of R (WindowShareBound) show it below up to where it can only fall
// (WindowShareFallsFrom), most rows with one bound, or find where it rises
// again, and the search goes on above that.
class ResolutionFinder {
 public:
  explicit ResolutionFinder(const PeakModel& model);
  NeededResolution Needed(const PeakSignal& analyte, const PeakSignal& interferent);

 private:
  void TabulateCore();
  double Estimate(const PeakSignal& analyte, const PeakSignal& interferent);
  double FirstBelowAbove(double low, double estimate, const PeakSignal& analyte, const PeakSignal& interferent);
  std::optional<double> HighestNotBelow(double from, const PeakSignal& analyte, const PeakSignal& interferent);
  std::optional<double> HighestNotBelowOnePeak(double low, double high, const PeakSignal& analyte,
                                               const PeakSignal& interferent) const;

  PeakModel Model_;
  bool Tabulated_ = false;
  std::vector<double> Offsets_;                   // z = R d / m, ascending
  std::vector<double> Shares_;                    // the core's share at each
  std::vector<std::pair<double, double>> Spans_;  // of R still to look at, kept for the next row
  double FromRemaining_ = 0.0;                    // what remains, percent, at the needed R last found
};
// The first whole R below the tolerance by halving the range of R on a
// logarithmic scale: many more tries of the model, the plain search that
// ResolutionNeeded must equal wherever what remains falls with R.
NeededResolution BisectedResolutionNeeded(const PeakModel& model, const PeakSignal& analyte,
                                          const PeakSignal& interferent);

// The lowest point of the two peaks' sum strictly between their masses,
// over the smaller of the sum's values at the two masses (1 and above: no
// valley).  Heights at the top of each core are the signals.
double ValleyRatio(const PeakConstants& constants, double resolution, const PeakSignal& a, const PeakSignal& b);

}  // namespace kalvo::analysis
