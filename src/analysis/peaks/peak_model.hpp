// A peak as an instrument of a given resolving power records it: its core
// (a Gaussian for a quadrupole, a flat-topped trapezoid for a sector
// field's slits) with its wings, which scale with the peak's width and
// fall steeply from the core's edge, the tails beside it (abundance
// sensitivity), which do not, and the window its signal is integrated
// over.  What R means follows from the
// instrument:
//   quadrupole    R = m/dm, dm the full width of a peak at 10 % of its
//                 height (a peak 0.75 u wide at 10 % height at 56 u has
//                 R 75);
//   sector field  R = m/dm, dm the distance of two equal peaks whose valley
//                 falls to 10 % of their height.
// The constants of each instrument are data (data/peaks.ini, read by
// peak_data.hpp), never numbers in code.
#pragma once

#include <array>
#include <cstddef>

#include "analysis/names/instrument.hpp"

namespace kalvo::analysis {

// What R means on an instrument, in words every answer shows.
const char* ResolutionDefinition(Instrument instrument);

// The share of the signal an instrument passes at one resolving power,
// over what it passes at its lowest setting.
struct TransmissionPoint {
  double Resolution = 0.0;
  double Share = 1.0;
};

// The points of an instrument's transmission, a few settings: held in
// place, so that the constants copy as plain numbers into every peak.
inline constexpr std::size_t kMostTransmissionPoints = 8;
struct TransmissionTable {
  std::array<TransmissionPoint, kMostTransmissionPoints> Points{};
  std::size_t Count = 0;
};

// The constants of one instrument's peaks, as data/peaks.ini gives them.
struct PeakConstants {
  Instrument Kind = kDefaultInstrument;
  // Sector field: the flat top's width over the base width, 0 to below 1
  // (0 a triangle: two equal slits; towards 1 an exit slit much wider
  // than the beam's image).
  double FlatTop = 0.0;
  // The integration window's full width over dm = m/R, above 0.
  double Window = 0.0;
  // The signal one mass unit below (Low) and above (High) a peak, per unit
  // of the peak's own signal, each window integrated alike.
  double AbundanceSensitivityLow = 0.0;
  double AbundanceSensitivityHigh = 0.0;
  // The tail falls with the distance d from the peak as d^-TailExponent
  // (d in u), from TailFlatWithin or the core's edge outwards; at 1 u it is
  // the abundance sensitivity.
  double TailExponent = 0.0;
  // Nearer the peak than this (u), or inside its core, the tail stays at
  // its level there: a tail never rises into the peak it comes from.
  double TailFlatWithin = 0.0;
  // A "visible valley": the drawn sum falls between two peaks below this
  // share of the smaller one.
  double ValleyLevel = 0.0;
  // The core's wings: their height at the core's edge over the top (0: no
  // wings), below it level under the core, beyond it falling as
  // (edge / d)^WingExponent.  They scale with dm, as the core does, and the
  // core's flanks are lowered by as much, so that R keeps its meaning.
  double WingLevel = 0.0;
  double WingExponent = 0.0;
  // The R from which the peaks have their wings: below it a sector field's
  // wide exit slit passes the beam whole, and its edges fall steeply.
  double WingsFrom = 0.0;
  // The transmission at each resolving power, in ascending R; between two
  // points log-log, before the first the first's, past the last along the
  // last two.  None: the same at every R.
  TransmissionTable Transmission;
};

// The transmission of an instrument at `resolution` over its lowest
// setting's: 1 where its data give none.
double TransmissionAt(const PeakConstants& constants, double resolution);

// One peak's shape at a mass and a resolving power.
class PeakShape {
 public:
  PeakShape(const PeakConstants& constants, double mass, double resolution);

  // The height at `offset` u from the peak's mass, the core's top being 1
  // (1 and its wings' level), core, wings and tails together; and the
  // core's with its wings alone, the part that scales with dm.
  double Height(double offset) const;
  double CoreHeight(double offset) const;
  // The height integrated from `from` to `to` u from the peak's mass.
  double Integral(double from, double to) const;
  // Half the integration window's width, u.
  double WindowHalfWidth() const { return WindowHalf_; }
  // Where the core ends, u from the mass (for a Gaussian where it falls
  // to 10 %); the wings fall and the tails are drawn and counted from
  // there outwards.
  double CoreReach() const { return Reach_; }
  // The signal the peak's own window takes, in Integral's units.
  double OwnSignal() const {
    // Integral(-WindowHalf_, WindowHalf_), the core's part of it (an odd
    // function's) made once.
    return 2.0 * CoreHalf_ + TailIntegral(WindowHalf_) - TailIntegral(-WindowHalf_);
  }
  // The core's (with its wings) and the tails' parts of Integral, apart.
  double CoreBetween(double from, double to) const;
  double TailBetween(double from, double to) const { return TailIntegral(to) - TailIntegral(from); }
  // The tails' height over the abundance sensitivity where they are 1 u
  // from the peak: the same at every R.
  double TailScale() const { return TailScale_; }

 private:
  double CoreIntegral(double to) const;  // from 0, signed, wings included
  double WingIntegral(double x) const;   // from 0 to x >= 0
  // From `near` to `far` u on one side, 0 <= near <= far: far from the
  // peak, without the loss of digits of two integrals from 0 that differ
  // by a trace.
  double CoreOneSide(double near, double far) const;
  double TailHeight(double offset) const;
  double TailIntegral(double to) const;  // from 0, signed

  PeakConstants Constants_;
  double Sigma_ = 0.0;     // Gaussian
  double HalfTop_ = 0.0;   // trapezoid: half the flat top
  double HalfBase_ = 0.0;  // trapezoid: half the base
  double Reach_ = 0.0;
  double TailFlat_ = 0.0;  // where the tail stops rising towards the peak
  double WindowHalf_ = 0.0;
  double CoreHalf_ = 0.0;  // CoreIntegral(WindowHalf_)
  double TailScale_ = 1.0;
  // The tail's powers at TailFlat_, which every integral of it takes:
  // TailFlat_^-TailExponent and TailFlat_^(1 - TailExponent).
  double FlatLevel_ = 1.0;
  double FlatRise_ = 1.0;
};

// Half the integration window's width of a peak at `mass`, u: what
// PeakShape's WindowHalfWidth() gives, without the rest of the shape.
double WindowHalfWidthAt(const PeakConstants& constants, double mass, double resolution);

// The fraction of a peak at `interferentMass` that the window around
// `analyteMass` takes, over the signal the peak gives in its own window.
double WindowShare(const PeakConstants& constants, double resolution, double analyteMass, double interferentMass);

// An upper bound on WindowShare at every R from `from` to `to` (0 < from
// <= to), from the model's shape: times R, the core's part of the window
// (its wings with it, which scale alike and fall from the core) never
// grows with R (a window of a fixed width in units of dm moving away
// from the top), the peak's own signal never falls, and the tail in the
// window is at most its height at the window's nearest point and at the
// tail's flat level at `to` (or, nearer, what `from`'s window takes of the
// tail flat as far as at `to`, times to/from).  Close to the share at `from`
// when the span is narrow or the tails small.  The first of the two, which
// costs less, alone when it is below `enough`.
double WindowShareBound(const PeakConstants& constants, double from, double to, double analyteMass,
                        double interferentMass, double enough = 0.0);
// A looser bound of the same without the peak's shape, for one who knows
// the share at `from`: that share, plus the most the tail can add.
// Infinity where the wings start within the span, unless `wingless` asks
// for the bound of the peaks without them (below where they start).
double WindowShareBoundBeyond(const PeakConstants& constants, double from, double to, double analyteMass,
                              double interferentMass, double shareAtFrom, bool wingless = false);

// The R from which WindowShare can only fall as R grows: from there the
// analyte's window lies wholly where the tail falls as d^-TailExponent (past
// the tail's flat part and the core's reach), so that its mean there falls
// as the window narrows, while the core's part falls and the peak's own
// signal grows.  Infinity when the masses are TailFlatWithin or less apart
// (the window then stays on the flat part, whose level it nears from below).
double WindowShareFallsFrom(const PeakConstants& constants, double analyteMass, double interferentMass);

// The R from which, up to WindowShareFallsFrom, WindowShare rises at most
// once and then falls: on a sector field, from where the window has left
// the trapezoid's base and the tail's flat part has narrowed to
// TailFlatWithin (and the peak's own window lies within it), only the tail
// is in the window, across the flat part's edge, and its mean there, as
// the window narrows, rises while the flat part's share grows and then
// falls.  Infinity where no such range is known (a Gaussian's core has no
// edge, and wings stay in the window beside the tail).
double WindowShareSinglePeakFrom(const PeakConstants& constants, double analyteMass, double interferentMass);

}  // namespace kalvo::analysis
