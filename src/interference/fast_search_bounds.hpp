// Bounds by which the search skips combinations that no ordering can make
// pass.  They are deliberately loose: a combination is skipped only when
// its estimate misses the window (or the minimum abundance) by far more
// than the rounding that separates one ordering's floating-point steps from
// another's, so every combination that could pass is still tried exactly.
#pragma once

#include <cmath>
#include <limits>
#include <span>

#include "interference/search_window.hpp"

namespace kalvo {

// Estimates of mass sums against the window.  An estimate is a sum of at
// most three masses added in floating point; any ordering of the same
// masses differs from it by less than 2^-50 of the sum of their sizes, and
// the margin is 2^-40 of a scale at least that large (the derivation opens
// fast_search.cpp).  With masses that are
// not finite or so large that sums could overflow, nothing is skipped.
class MassBounds {
 public:
  MassBounds(std::span<const double> masses, const SearchWindow& window) {
    double largest = 0.0;
    for (double mass : masses) {
      if (!(std::fabs(mass) <= kLargestMass)) return;
      largest = std::fmax(largest, std::fabs(mass));
    }
    double scale = kMaxDepth * largest;
    if (std::isfinite(window.LowMass)) scale = std::fmax(scale, std::fabs(window.LowMass));
    if (std::isfinite(window.HighMass)) scale = std::fmax(scale, std::fabs(window.HighMass));
    const double margin = scale * kRelativeMargin;
    // A bound that is not a number skips nothing: no comparison with it holds.
    Low_ = window.LowMass - margin;
    High_ = window.HighMass + margin;
  }

  // No combination whose estimate is this low can reach the window.
  bool Below(double estimate) const { return estimate < Low_; }
  // No combination whose estimate is this high can reach the window.
  bool Above(double estimate) const { return estimate > High_; }

 private:
  static constexpr double kLargestMass = 1e300;
  static constexpr double kRelativeMargin = 0x1p-40;
  double Low_ = -std::numeric_limits<double>::infinity();
  double High_ = std::numeric_limits<double>::infinity();
};

// Products of abundance fractions against the minimum abundance.  Rounding
// is monotonic, so with fractions that are finite and not negative the
// product of the largest fractions, computed in any order, bounds every
// ordering's product up to a few units in the last place (and, near the
// smallest doubles, an absolute trace); the margins are far wider.  With a
// fraction outside that range nothing is skipped.
class AbundanceBounds {
 public:
  AbundanceBounds(std::span<const double> fractions, double minAbundance) {
    double largest = 0.0;
    for (double fraction : fractions) {
      if (!(fraction >= 0.0 && fraction <= std::numeric_limits<double>::max())) return;
      largest = std::fmax(largest, fraction);
    }
    Largest_ = largest;
    Min_ = minAbundance;
  }

  // The largest fraction of any component (infinite when nothing is skipped).
  double Largest() const { return Largest_; }
  // Whether a product of fractions bounded by `product` may reach the minimum.
  bool Reachable(double product) const { return !(product * kRelativeMargin + kAbsoluteMargin < Min_); }

 private:
  static constexpr double kRelativeMargin = 1.0 + 0x1p-40;
  static constexpr double kAbsoluteMargin = 1e-300;
  double Largest_ = std::numeric_limits<double>::infinity();
  double Min_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kalvo
