#include "analysis/peaks/separation.hpp"

#include <algorithm>
#include <cmath>

namespace kalvo::analysis {
namespace {

// The range of resolving powers searched for the one a row needs.
constexpr double kLowestResolution = 1.0;
constexpr double kHighestResolution = 1e9;
// Points the valley is looked for at, between two peaks.
constexpr int kValleyPoints = 400;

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

NeededResolution ResolutionNeeded(const PeakModel& model, const PeakSignal& analyte, const PeakSignal& interferent) {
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

}  // namespace kalvo::analysis
