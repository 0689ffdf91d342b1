#include "analysis/peaks/separation.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kalvo::analysis {
namespace {

// The range of resolving powers searched for the one a row needs.
constexpr double kLowestResolution = 1.0;
constexpr double kHighestResolution = 1e9;
// Points the valley is looked for at, between two peaks.
constexpr int kValleyPoints = 400;
// The core's table of shares, which estimates a needed R: its points,
// spaced evenly on a logarithmic scale of the offset (in units of dm) from
// the first reach over the points to the last, which is the first reach
// doubled until the share falls below the least (the wings reach far), and
// the masses it is made at.
constexpr std::size_t kTablePoints = 256;
constexpr double kFirstReach = 0.25;
constexpr double kLastReach = 1e6;
constexpr double kLeastTabulatedShare = 1e-30;
constexpr double kTableMass = 100.0;
constexpr double kTableDistance = 0.1;
// Looking above a needed R for one where what remains rises again: spans
// of R narrower than this are settled by their ends, and no more than so
// many spans are looked at for one R (a span is narrowed only where what
// remains comes within the bound's slack of the tolerance).  The margin
// keeps a bound from passing where rounding leaves it a hair below the
// share it bounds.
constexpr double kFinestSpan = 1.0 / 64.0;
constexpr int kMostSpans = 256;
constexpr double kBoundMargin = 1e-9;
// Golden sections narrow a range of R to its highest point, each by a
// factor of 0.618, until it spans less than this share of R.
constexpr double kGoldenSpan = 1e-9;

double RemainingPercent(const PeakModel& model, double resolution, const PeakSignal& analyte,
                        const PeakSignal& interferent) {
  const double share = WindowShare(model.Constants, resolution, analyte.Mass, interferent.Mass);
  return share * interferent.Signal / analyte.Signal * 100.0;
}

bool BelowTolerance(const PeakModel& model, double resolution, const PeakSignal& analyte,
                    const PeakSignal& interferent) {
  return RemainingPercent(model, resolution, analyte, interferent) < model.TolerancePercent;
}

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kSeparated:
      return "separated";
    case Verdict::kWithinTolerance:
      return "within tolerance";
    case Verdict::kNotSeparated:
      break;
  }
  return "not separated";
}

double ValleyRatio(const PeakConstants& constants, double resolution, const PeakSignal& a, const PeakSignal& b) {
  const PeakShape shapeA(constants, a.Mass, resolution);
  const PeakShape shapeB(constants, b.Mass, resolution);
  const auto sum = [&](double mass) {
    return a.Signal * shapeA.Height(mass - a.Mass) + b.Signal * shapeB.Height(mass - b.Mass);
  };
  const double smaller = std::min(sum(a.Mass), sum(b.Mass));
  if (!(smaller > 0.0) || a.Mass == b.Mass) return 1.0;
  double lowest = smaller;
  for (int i = 1; i < kValleyPoints; ++i) {
    const double mass = a.Mass + (b.Mass - a.Mass) * i / kValleyPoints;
    lowest = std::min(lowest, sum(mass));
  }
  return lowest / smaller;
}

Separation Assess(const PeakModel& model, double resolution, const PeakSignal& analyte, const PeakSignal& interferent) {
  Separation separation;
  separation.WindowShare = WindowShare(model.Constants, resolution, analyte.Mass, interferent.Mass);
  separation.RemainingPercent = separation.WindowShare * interferent.Signal / analyte.Signal * 100.0;
  if (!(separation.RemainingPercent < model.TolerancePercent)) {
    separation.Kind = Verdict::kNotSeparated;
  } else if (ValleyRatio(model.Constants, resolution, analyte, interferent) < model.Constants.ValleyLevel) {
    separation.Kind = Verdict::kSeparated;
  } else {
    separation.Kind = Verdict::kWithinTolerance;
  }
  return separation;
}

NeededResolution BisectedResolutionNeeded(const PeakModel& model, const PeakSignal& analyte,
                                          const PeakSignal& interferent) {
  NeededResolution needed;
  if (BelowTolerance(model, kLowestResolution, analyte, interferent)) {
    needed.Any = true;
    return needed;
  }
  if (!BelowTolerance(model, kHighestResolution, analyte, interferent)) return needed;
  // What remains falls as R grows (peak and window narrow together; the
  // tails do not grow): halve the interval on a logarithmic scale until it
  // spans less than half a unit of R; the whole R is settled below.
  double low = std::log(kLowestResolution);
  double high = std::log(kHighestResolution);
  for (int i = 0; i < 80 && std::exp(high) - std::exp(low) >= 0.5; ++i) {
    const double middle = (low + high) / 2.0;
    if (BelowTolerance(model, std::exp(middle), analyte, interferent)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  double whole = std::ceil(std::exp(high));
  if (whole > kLowestResolution && BelowTolerance(model, whole - 1.0, analyte, interferent)) whole -= 1.0;
  while (whole < kHighestResolution && !BelowTolerance(model, whole, analyte, interferent)) whole += 1.0;
  needed.Value = whole;
  return needed;
}

ResolutionFinder::ResolutionFinder(const PeakModel& model) : Model_(model) {}

namespace {

// The figures the core's table depends on: those of its shape and window.
bool SameCore(const PeakConstants& a, const PeakConstants& b) {
  return a.Kind == b.Kind && a.FlatTop == b.FlatTop && a.Window == b.Window && a.WingLevel == b.WingLevel &&
         a.WingExponent == b.WingExponent && a.WingsFrom == b.WingsFrom;
}

}  // namespace

void ResolutionFinder::TabulateCore() {
  Tabulated_ = true;
  // The table of the last constants a thread made one of: every target of
  // a question has the same peaks, and the table costs as much as many rows.
  // Plain numbers, which a thread leaves without a destructor to run (the
  // WebAssembly build has no way to run one).
  struct Kept {
    PeakConstants Of;
    std::array<double, kTablePoints> Offsets;
    std::array<double, kTablePoints> Shares;
    bool Made = false;
  };
  thread_local Kept kept;
  if (kept.Made && SameCore(kept.Of, Model_.Constants)) {
    Offsets_.assign(kept.Offsets.begin(), kept.Offsets.end());
    Shares_.assign(kept.Shares.begin(), kept.Shares.end());
    return;
  }
  // The core alone, with no tails: its share depends on R only through
  // z = R d / m, the distance in units of the interferent's dm (and a
  // little on the two masses' ratio, which the table takes as 1).
  PeakConstants core = Model_.Constants;
  core.AbundanceSensitivityLow = 0.0;
  core.AbundanceSensitivityHigh = 0.0;
  const auto shareAt = [&](double z) {
    return WindowShare(core, z * kTableMass / kTableDistance, kTableMass + kTableDistance, kTableMass);
  };
  double reach = kFirstReach;
  while (reach < kLastReach && shareAt(reach) > kLeastTabulatedShare) reach *= 2.0;
  Offsets_.resize(kTablePoints);
  Shares_.resize(kTablePoints);
  const double first = kFirstReach / kTablePoints;
  for (std::size_t i = 0; i < kTablePoints; ++i) {
    Offsets_[i] = first * std::pow(reach / first, static_cast<double>(i) / static_cast<double>(kTablePoints - 1));
    Shares_[i] = shareAt(Offsets_[i]);
  }
  kept.Of = Model_.Constants;
  std::copy(Offsets_.begin(), Offsets_.end(), kept.Offsets.begin());
  std::copy(Shares_.begin(), Shares_.end(), kept.Shares.begin());
  kept.Made = true;
}

double ResolutionFinder::Estimate(const PeakSignal& analyte, const PeakSignal& interferent) {
  const double distance = std::abs(analyte.Mass - interferent.Mass);
  if (!(distance > 0.0)) return kLowestResolution;
  if (!Tabulated_) TabulateCore();
  // The share of the interferent's signal that leaves the tolerance.
  const double share = Model_.TolerancePercent / 100.0 * analyte.Signal / interferent.Signal;
  // The shares fall with the offset: the first below is found by halving.
  const auto below = std::partition_point(Shares_.begin(), Shares_.end(), [&](double s) { return !(s < share); });
  double z = Offsets_.back();
  if (below == Shares_.begin()) {
    z = Offsets_.front();
  } else if (below != Shares_.end()) {
    const auto i = static_cast<std::size_t>(below - Shares_.begin());
    const double a = Shares_[i - 1];
    const double b = Shares_[i];
    // Between two points, on the logarithms of the shares while both have one.
    const double t = b > 0.0 ? std::log(a / share) / std::log(a / b) : (a - share) / (a - b);
    z = Offsets_[i - 1] + (Offsets_[i] - Offsets_[i - 1]) * t;
  }
  return z * std::abs(interferent.Mass) / distance;
}

NeededResolution ResolutionFinder::Needed(const PeakSignal& analyte, const PeakSignal& interferent) {
  NeededResolution needed;
  double from = kLowestResolution;
  FromRemaining_ = RemainingPercent(Model_, kLowestResolution, analyte, interferent);
  if (!(FromRemaining_ < Model_.TolerancePercent)) {
    if (!BelowTolerance(Model_, kHighestResolution, analyte, interferent)) return needed;
    from = FirstBelowAbove(kLowestResolution, Estimate(analyte, interferent), analyte, interferent);
  }
  // What remains need not fall all the way: it may rise again above the
  // first R below the tolerance (a tail's flat part beside the window).
  // Each R found below is settled by looking above it for one that is not;
  // the search then goes on above that one.
  for (std::optional<double> rise = HighestNotBelow(from, analyte, interferent); rise;
       rise = HighestNotBelow(from, analyte, interferent)) {
    if (!(*rise < kHighestResolution) || !BelowTolerance(Model_, kHighestResolution, analyte, interferent)) {
      return needed;
    }
    from = FirstBelowAbove(*rise, *rise * 2.0, analyte, interferent);
  }
  // Below the tolerance at the lowest R and never above it again: any R.
  if (from == kLowestResolution) {
    needed.Any = true;
  } else {
    needed.Value = from;
  }
  return needed;
}

double ResolutionFinder::FirstBelowAbove(double low, double estimate, const PeakSignal& analyte,
                                         const PeakSignal& interferent) {
  // From `low`, not below the tolerance, to the least whole R above it that
  // is below, where what remains falls; among whole Rs only, each tried
  // exactly, from the estimate: steps that double away from it until they
  // bracket it, then halving.  A good estimate takes two tries where
  // halving the whole range takes twenty.
  double high = kHighestResolution;  // below
  const double least = std::floor(low) + 1.0;
  double first = std::ceil(estimate);
  if (!(first >= least)) first = least;
  if (!(first < high)) first = high - 1.0;
  // Whether `r` is below, kept as what remains at `high` when it is.
  const auto below = [&](double r) {
    const double remaining = RemainingPercent(Model_, r, analyte, interferent);
    if (!(remaining < Model_.TolerancePercent)) return false;
    if (r < high) FromRemaining_ = remaining;
    return true;
  };
  FromRemaining_ = Model_.TolerancePercent;  // below, but unknown by how much, at the highest R
  const bool firstBelow = below(first);
  (firstBelow ? high : low) = first;
  for (double step = 1.0;; step *= 2.0) {
    const double next = firstBelow ? high - step : std::floor(low) + step;
    if (!(next > low && next < high)) break;
    const bool nextBelow = below(next);
    (nextBelow ? high : low) = next;
    if (nextBelow != firstBelow) break;
  }
  while (std::floor(low) + 1.0 < high) {
    const double middle = std::max(std::floor(low + (high - low) / 2.0), std::floor(low) + 1.0);
    (below(middle) ? high : low) = middle;
  }
  return high;
}

std::optional<double> ResolutionFinder::HighestNotBelowOnePeak(double low, double high, const PeakSignal& analyte,
                                                               const PeakSignal& interferent) const {
  const auto remaining = [&](double logR) { return RemainingPercent(Model_, std::exp(logR), analyte, interferent); };
  if (!BelowTolerance(Model_, high, analyte, interferent)) return high;
  // Golden sections of log R to the highest point.
  const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
  double a = std::log(low);
  double b = std::log(high);
  double c = b - ratio * (b - a);
  double d = a + ratio * (b - a);
  double fc = remaining(c);
  double fd = remaining(d);
  while (b - a > kGoldenSpan) {
    if (fc < fd) {
      a = c;
      c = d;
      fc = fd;
      d = a + ratio * (b - a);
      fd = remaining(d);
    } else {
      b = d;
      d = c;
      fd = fc;
      c = b - ratio * (b - a);
      fc = remaining(c);
    }
  }
  double peak = fc < fd ? d : c;  // not below the tolerance, when it is the highest
  if (!(std::max(fc, fd) >= Model_.TolerancePercent)) return std::nullopt;
  // What remains falls from the peak to `high`, below: halve to the last R
  // not below, to within the finest span.
  double upper = std::log(high);
  while (std::exp(upper) - std::exp(peak) > kFinestSpan) {
    const double middle = (peak + upper) / 2.0;
    (remaining(middle) < Model_.TolerancePercent ? upper : peak) = middle;
  }
  return std::exp(peak);
}

std::optional<double> ResolutionFinder::HighestNotBelow(double from, const PeakSignal& analyte,
                                                        const PeakSignal& interferent) {
  double top = std::min(WindowShareFallsFrom(Model_.Constants, analyte.Mass, interferent.Mass), kHighestResolution);
  if (!(from < top)) return std::nullopt;
  const double scale = interferent.Signal / analyte.Signal * 100.0;
  // A share below this is below the tolerance, bounds and all.
  const double enough = Model_.TolerancePercent / (scale * (1.0 + kBoundMargin));
  // Most rows are settled by what remains at `from` and the most the tail
  // can add, without the peak's shape; where the wings start between, by
  // the same below and from where they start.
  const PeakConstants& constants = Model_.Constants;
  if (constants.WingLevel > 0.0 && from < constants.WingsFrom && constants.WingsFrom <= top) {
    if (WindowShareBoundBeyond(constants, from, constants.WingsFrom, analyte.Mass, interferent.Mass,
                               FromRemaining_ / scale, true) < enough &&
        WindowShareBoundBeyond(constants, constants.WingsFrom, top, analyte.Mass, interferent.Mass,
                               WindowShare(constants, constants.WingsFrom, analyte.Mass, interferent.Mass)) < enough) {
      return std::nullopt;
    }
  } else if (WindowShareBoundBeyond(constants, from, top, analyte.Mass, interferent.Mass, FromRemaining_ / scale) <
             enough) {
    return std::nullopt;
  }
  if (!(WindowShareBound(Model_.Constants, from, top, analyte.Mass, interferent.Mass, enough) * scale *
            (1.0 + kBoundMargin) <
        Model_.TolerancePercent)) {
    // Where what remains rises at most once, its highest point is looked
    // for by golden sections, and from there where it falls below.
    const double single = WindowShareSinglePeakFrom(Model_.Constants, analyte.Mass, interferent.Mass);
    if (single < top) {
      const double start = std::max(from, single);
      if (std::optional<double> rise = HighestNotBelowOnePeak(start, top, analyte, interferent)) return rise;
      top = start;
      if (!(from < top)) return std::nullopt;
    }
  }
  // Spans of R, the highest first: one whose bound is below the tolerance
  // is below throughout; one that is not is tried at its top, then halved
  // (on a logarithmic scale while it spans more than a factor of 2).
  Spans_.assign(1, {from, top});
  for (int tried = 0; !Spans_.empty() && tried < kMostSpans; ++tried) {
    const auto [low, high] = Spans_.back();
    Spans_.pop_back();
    if (WindowShareBound(Model_.Constants, low, high, analyte.Mass, interferent.Mass, enough) * scale *
            (1.0 + kBoundMargin) <
        Model_.TolerancePercent) {
      continue;
    }
    if (!BelowTolerance(Model_, high, analyte, interferent)) return high;
    if (high - low <= kFinestSpan) continue;
    const double middle = high > 2.0 * low ? std::sqrt(low * high) : low + (high - low) / 2.0;
    Spans_.push_back({low, middle});
    Spans_.push_back({middle, high});
  }
  return std::nullopt;
}

NeededResolution ResolutionNeeded(const PeakModel& model, const PeakSignal& analyte, const PeakSignal& interferent) {
  return ResolutionFinder(model).Needed(analyte, interferent);
}

}  // namespace kalvo::analysis
