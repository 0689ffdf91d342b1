#include "analysis/peaks/peak_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kalvo::analysis {
namespace {

// The height of the trapezoid's flanks where two equal peaks that stand
// dm apart meet: each gives half of the 10 % valley.
constexpr double kValleyHalf = 0.05;

// base^exponent, by multiplying where the exponent is a small whole
// number (the wings' and tails' usual ones), which costs a fraction of
// std::pow: a row's verdict draws hundreds of heights.
double Power(double base, double exponent) {
  constexpr double kMostMultiplied = 12.0;
  if (std::abs(exponent) <= kMostMultiplied && exponent == std::floor(exponent)) {
    double value = 1.0;
    double square = base;
    for (int n = static_cast<int>(std::abs(exponent)); n > 0; n /= 2) {
      if (n % 2 != 0) value *= square;
      square *= square;
    }
    return exponent < 0.0 ? 1.0 / value : value;
  }
  return std::pow(base, exponent);
}

// A tail falling as 1/d integrates to a logarithm.
bool LogarithmicTail(double exponent) { return std::abs(exponent - 1.0) < 1e-12; }

// The core's own height where two equal peaks dm apart meet (a sector
// field) or where a single peak is dm wide (a quadrupole): the wings, level
// there, take their share of the 10 % valley or of the 10 % height, so
// that R keeps its meaning with them.  Above 0, as peak_data.hpp's range
// of the wings' level keeps it.
double CoreLevelAtDefinition(const PeakConstants& constants) {
  const double level = constants.WingLevel;
  if (constants.Kind == Instrument::kQuadrupole) return 2.0 * kValleyHalf * (1.0 + level) - level;
  return kValleyHalf * (1.0 + level) - level;
}

// Where the core ends, u from the mass, for a peak dm wide: half a
// Gaussian's width at 10 %, or half the trapezoid's base (two equal
// trapezoids dm apart meet where each flank is at 5 % less the wings:
// half the flat top plus the rest of a flank is dm/2).
double CoreReachOf(const PeakConstants& constants, double dm) {
  if (constants.Kind == Instrument::kQuadrupole) return dm / 2.0;
  const double f = constants.FlatTop;
  return dm / (f + (1.0 - CoreLevelAtDefinition(constants)) * (1.0 - f)) / 2.0;
}

// The tail's powers at its flat part's edge: flat^-p and flat^(1 - p)
// (1 for a logarithmic tail, which takes none).
struct TailPowers {
  double Level = 1.0;
  double Rise = 1.0;
};

TailPowers TailPowersOf(double flat, double exponent) {
  TailPowers powers;
  powers.Level = Power(flat, -exponent);
  if (!LogarithmicTail(exponent)) powers.Rise = Power(flat, 1.0 - exponent);
  return powers;
}

// The same, remembered for the edge most peaks have: above a modest R the
// core lies within TailFlatWithin, so that a row's many tries of the model
// take the same powers, which cost more than the rest of a peak's shape.
TailPowers TailPowersAt(double flat, const PeakConstants& constants) {
  if (flat != constants.TailFlatWithin) return TailPowersOf(flat, constants.TailExponent);
  struct Remembered {
    double Flat = 0.0;
    double Exponent = 0.0;
    TailPowers Powers;
    bool Made = false;
  };
  thread_local Remembered remembered;
  if (!remembered.Made || remembered.Flat != flat || remembered.Exponent != constants.TailExponent) {
    remembered = {flat, constants.TailExponent, TailPowersOf(flat, constants.TailExponent), true};
  }
  return remembered.Powers;
}

}  // namespace

const char* ResolutionDefinition(Instrument instrument) {
  return instrument == Instrument::kQuadrupole ? "R = m/dm, dm a peak's full width at 10 % of its height"
                                               : "R = m/dm, dm the distance of two equal peaks with a 10 % valley";
}

PeakShape::PeakShape(const PeakConstants& constants, double mass, double resolution) : Constants_(constants) {
  if (resolution < Constants_.WingsFrom) Constants_.WingLevel = 0.0;
  const double dm = std::abs(mass) / resolution;
  if (Constants_.Kind == Instrument::kQuadrupole) {
    // dm is the Gaussian's full width where it falls to its level at the
    // definition: 2 sigma sqrt(2 ln(1 / level)).
    // Without wings 2 sqrt(2 ln 10), made once.
    static const double kWidthAtTenthOverSigma = 2.0 * std::sqrt(2.0 * std::numbers::ln10);
    Sigma_ = dm / (Constants_.WingLevel > 0.0 ? 2.0 * std::sqrt(-2.0 * std::log(CoreLevelAtDefinition(Constants_)))
                                              : kWidthAtTenthOverSigma);
    Reach_ = CoreReachOf(Constants_, dm);
  } else {
    HalfBase_ = CoreReachOf(Constants_, dm);
    HalfTop_ = Constants_.FlatTop * HalfBase_;
    Reach_ = HalfBase_;
  }
  TailFlat_ = std::max(Reach_, Constants_.TailFlatWithin);
  const TailPowers powers = TailPowersAt(TailFlat_, Constants_);
  FlatLevel_ = powers.Level;
  FlatRise_ = powers.Rise;
  WindowHalf_ = Constants_.Window * dm / 2.0;
  // The tails are scaled to the window's mean height of the core, so that
  // a window one mass unit away takes the abundance sensitivity times what
  // the peak's own window takes.
  CoreHalf_ = CoreIntegral(WindowHalf_);
  TailScale_ = WindowHalf_ > 0.0 ? CoreHalf_ / WindowHalf_ : 1.0;
}

double PeakShape::CoreHeight(double offset) const {
  const double x = std::abs(offset);
  const double level = Constants_.WingLevel;
  const double wing = level > 0.0 ? (x <= Reach_ ? level : level * Power(Reach_ / x, Constants_.WingExponent)) : 0.0;
  if (Constants_.Kind == Instrument::kQuadrupole) {
    const double z = x / Sigma_;
    return std::exp(-0.5 * z * z) + wing;
  }
  if (x <= HalfTop_) return 1.0 + wing;
  if (x >= HalfBase_) return wing;
  return (HalfBase_ - x) / (HalfBase_ - HalfTop_) + wing;
}

double PeakShape::WingIntegral(double x) const {
  const double level = Constants_.WingLevel;
  if (!(level > 0.0)) return 0.0;
  double value = level * std::min(x, Reach_);
  // Beyond the edge (edge / d)^q integrates to edge / (q - 1) times
  // 1 - (edge / x)^(q - 1); the exponent is above 1.
  if (x > Reach_) {
    const double q = Constants_.WingExponent;
    value += level * Reach_ / (q - 1.0) * (1.0 - Power(Reach_ / x, q - 1.0));
  }
  return value;
}

double PeakShape::CoreIntegral(double to) const {
  const double x = std::abs(to);
  double value = 0.0;
  if (Constants_.Kind == Instrument::kQuadrupole) {
    value = Sigma_ * std::sqrt(std::numbers::pi / 2.0) * std::erf(x / (Sigma_ * std::numbers::sqrt2));
  } else {
    const double flank = HalfBase_ - HalfTop_;
    const double within = std::min(x, HalfBase_);
    value = std::min(within, HalfTop_);
    if (within > HalfTop_ && flank > 0.0) {
      // The flank's area from HalfTop_ to `within`: a trapezoid of heights
      // 1 and its height at `within`.
      const double end = (HalfBase_ - within) / flank;
      value += (within - HalfTop_) * (1.0 + end) / 2.0;
    }
  }
  value += WingIntegral(x);
  return to < 0.0 ? -value : value;
}

double PeakShape::TailHeight(double offset) const {
  const double sensitivity = offset < 0.0 ? Constants_.AbundanceSensitivityLow : Constants_.AbundanceSensitivityHigh;
  const double x = std::abs(offset);
  return TailScale_ * sensitivity * (x <= TailFlat_ ? FlatLevel_ : Power(x, -Constants_.TailExponent));
}

double PeakShape::TailIntegral(double to) const {
  const double sensitivity = to < 0.0 ? Constants_.AbundanceSensitivityLow : Constants_.AbundanceSensitivityHigh;
  const double x = std::abs(to);
  const double p = Constants_.TailExponent;
  // Flat near the peak, d^-p beyond.
  const double flat = TailFlat_;
  double value = std::min(x, flat) * FlatLevel_;
  if (x > flat) value += LogarithmicTail(p) ? std::log(x / flat) : (Power(x, 1.0 - p) - FlatRise_) / (1.0 - p);
  value *= TailScale_ * sensitivity;
  return to < 0.0 ? -value : value;
}

double PeakShape::Height(double offset) const { return CoreHeight(offset) + TailHeight(offset); }

double PeakShape::CoreOneSide(double near, double far) const {
  double value = 0.0;
  if (Constants_.Kind == Instrument::kQuadrupole) {
    // erf(b) - erf(a) as erfc(a) - erfc(b), which keeps its digits far out.
    const double scale = Sigma_ * std::numbers::sqrt2;
    value = Sigma_ * std::sqrt(std::numbers::pi / 2.0) * (std::erfc(near / scale) - std::erfc(far / scale));
  } else if (near < HalfBase_) {
    value = CoreIntegral(far) - CoreIntegral(near) - (WingIntegral(far) - WingIntegral(near));
  }
  const double level = Constants_.WingLevel;
  if (!(level > 0.0)) return value;
  if (near < Reach_) return value + WingIntegral(far) - WingIntegral(near);
  // Both beyond the edge: the difference of the two powers itself.
  const double q = Constants_.WingExponent;
  return value + level * Reach_ / (q - 1.0) * (Power(Reach_ / near, q - 1.0) - Power(Reach_ / far, q - 1.0));
}

double PeakShape::CoreBetween(double from, double to) const {
  if (from >= 0.0) return CoreOneSide(from, std::max(from, to));
  if (to <= 0.0) return CoreOneSide(-to, std::max(-to, -from));
  return CoreIntegral(to) - CoreIntegral(from);
}

double PeakShape::Integral(double from, double to) const {
  return CoreBetween(from, to) + TailIntegral(to) - TailIntegral(from);
}

double TransmissionAt(const PeakConstants& constants, double resolution) {
  const TransmissionTable& table = constants.Transmission;
  const std::size_t count = std::min(table.Count, table.Points.size());
  if (count == 0 || !(resolution > 0.0)) return 1.0;
  const TransmissionPoint& front = table.Points[0];
  if (count == 1 || resolution <= front.Resolution) return front.Share;
  // The segment that holds R, or the last one, extended past its end.
  std::size_t i = 1;
  while (i + 1 < count && resolution > table.Points[i].Resolution) ++i;
  const TransmissionPoint& a = table.Points[i - 1];
  const TransmissionPoint& b = table.Points[i];
  const double t = std::log(resolution / a.Resolution) / std::log(b.Resolution / a.Resolution);
  return std::min(a.Share * std::pow(b.Share / a.Share, t), front.Share);
}

double WindowHalfWidthAt(const PeakConstants& constants, double mass, double resolution) {
  const double dm = std::abs(mass) / resolution;
  return constants.Window * dm / 2.0;
}

double WindowShare(const PeakConstants& constants, double resolution, double analyteMass, double interferentMass) {
  const PeakShape interferent(constants, interferentMass, resolution);
  const double half = WindowHalfWidthAt(constants, analyteMass, resolution);
  const double offset = analyteMass - interferentMass;
  const double own = interferent.OwnSignal();
  if (!(own > 0.0)) return 0.0;
  return interferent.Integral(offset - half, offset + half) / own;
}

namespace {

// The tail's height over its scale in the analyte's window at any R from
// `from` to `to`, at most: at the window's nearest point at `from`, or at
// the flat part's level at `to`.
double TailHeightBound(const PeakConstants& constants, double from, double to, double analyteMass,
                       double interferentMass) {
  const double offset = analyteMass - interferentMass;
  const double nearest = std::abs(offset) - WindowHalfWidthAt(constants, analyteMass, from);
  const double sensitivity =
      nearest > 0.0 ? (offset < 0.0 ? constants.AbundanceSensitivityLow : constants.AbundanceSensitivityHigh)
                    : std::max(constants.AbundanceSensitivityLow, constants.AbundanceSensitivityHigh);
  const double reachAtTo = CoreReachOf(constants, std::abs(interferentMass) / to);
  const double flat = std::max({nearest, reachAtTo, constants.TailFlatWithin});
  return sensitivity * Power(flat, -constants.TailExponent);
}

// Whether the wings start at an R above `from` and not above `to`.
bool WingsStartWithin(const PeakConstants& constants, double from, double to) {
  return constants.WingLevel > 0.0 && from < constants.WingsFrom && constants.WingsFrom <= to;
}

}  // namespace

double WindowShareBoundBeyond(const PeakConstants& constants, double from, double to, double analyteMass,
                              double interferentMass, double shareAtFrom, bool wingless) {
  // The wings that start within the span are not in the share at `from`.
  // Without them the bound is the same: the tail's flat part, which reaches
  // less far with wings, is taken where it reaches least.
  if (!wingless && WingsStartWithin(constants, from, to)) return std::numeric_limits<double>::infinity();
  // The peak's own signal, times R, is at least its core's, whose mean
  // height over the window is the tail's scale.
  return shareAtFrom + std::abs(analyteMass) / std::abs(interferentMass) *
                           TailHeightBound(constants, from, to, analyteMass, interferentMass);
}

double WindowShareBound(const PeakConstants& constants, double from, double to, double analyteMass,
                        double interferentMass, double enough) {
  if (WingsStartWithin(constants, from, to)) {
    // Each side of where the wings start is bounded apart: below it the
    // peaks have none.
    PeakConstants without = constants;
    without.WingLevel = 0.0;
    return std::max(WindowShareBound(without, from, constants.WingsFrom, analyteMass, interferentMass, enough),
                    WindowShareBound(constants, constants.WingsFrom, to, analyteMass, interferentMass, enough));
  }
  const PeakShape first(constants, interferentMass, from);
  const double own = first.OwnSignal();
  if (!(own > 0.0)) return 0.0;
  const double half = WindowHalfWidthAt(constants, analyteMass, from);
  const double offset = analyteMass - interferentMass;
  const double core = first.CoreBetween(offset - half, offset + half);
  // The tail in the window, times R, bounded two ways.  Its height: the
  // window's nearest point to the peak is never nearer than at `from`, the
  // flat part never reaches past where it reaches at `to`.
  const double height = first.TailScale() * TailHeightBound(constants, from, to, analyteMass, interferentMass);
  const double byHeight = (from * core + constants.Window * std::abs(analyteMass) * height) / (from * own);
  if (byHeight < enough) return byHeight;
  // Its area: the windows narrow within `from`'s, and the tail's height at
  // any point grows with R at most to its height at `to`.
  const PeakShape last(constants, interferentMass, to);
  const double byArea = (from * core + to * last.TailBetween(offset - half, offset + half)) / (from * own);
  return std::min(byHeight, byArea);
}

double WindowShareFallsFrom(const PeakConstants& constants, double analyteMass, double interferentMass) {
  const double distance = std::abs(analyteMass - interferentMass);
  if (!(distance > constants.TailFlatWithin)) return std::numeric_limits<double>::infinity();
  // The window's half width and the core's reach both shrink as 1/R: the
  // window's near edge leaves the core's reach and the flat part from
  // these Rs on.
  const double half = WindowHalfWidthAt(constants, analyteMass, 1.0);
  const double reach = CoreReachOf(constants, std::abs(interferentMass));
  // Where the wings start, what remains rises.
  const double wings = constants.WingLevel > 0.0 ? constants.WingsFrom : 0.0;
  return std::max({(half + reach) / distance, half / (distance - constants.TailFlatWithin), wings});
}

double WindowShareSinglePeakFrom(const PeakConstants& constants, double analyteMass, double interferentMass) {
  const double distance = std::abs(analyteMass - interferentMass);
  // Wings beyond the base stay in the window, falling as it moves away,
  // and their sum with a tail that rises once need not rise only once.
  if (constants.Kind != Instrument::kSectorField || constants.WingLevel > 0.0 ||
      !(distance > constants.TailFlatWithin)) {
    return std::numeric_limits<double>::infinity();
  }
  const double half = WindowHalfWidthAt(constants, analyteMass, 1.0);
  const double ownHalf = WindowHalfWidthAt(constants, interferentMass, 1.0);
  const double reach = CoreReachOf(constants, std::abs(interferentMass));
  return std::max({(half + reach) / distance, reach / constants.TailFlatWithin, ownHalf / constants.TailFlatWithin});
}

}  // namespace kalvo::analysis
