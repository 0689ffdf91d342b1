// The algebra of a correction equation, apart from where its rows come
// from: an interfering ion at a mass is subtracted through a monitor mass
// where the same family of ions shows another isotopologue, scaled by the
// ratio of the two shares; whatever else the monitor mass carries is
// subtracted in turn through monitors of its own.  The chain is solved as
// a small linear system over the masses to measure, so that a family met
// again further down (35Cl17O at m52 under the 53Cr that corrects 37Cl16O
// at m53) is accounted for exactly.
//
// What is present at a mass, whether it matters and whether the resolving
// power separates it are the world's to say (CorrectionWorld): the rows of
// the interference answer and the predicates of the layer above.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/corrections/isotopologues.hpp"

namespace kalvo::analysis {

// A family present at a mass: its share there and the row that shows it.
struct Presence {
  Family Of;
  double Share = 0.0;    // of the family's isotopologues at the mass that R leaves, 0 to 1
  std::string Notation;  // its largest isotopologue there, as rows write it
  bool Plasma = false;   // made of the plasma's elements only
};

// A coefficient the user measured: the signal of one isotopologue of a
// family over another's.
struct MeasuredRatio {
  std::string Text;  // as given: "40Ar37Cl/40Ar35Cl=0.3200"
  Family Of;
  HalfMass Numerator = 0;
  HalfMass Denominator = 0;
  double Value = 0.0;
};

class CorrectionWorld {
 public:
  virtual ~CorrectionWorld() = default;
  // What matters at `mass` beside the ion of `measured` there and is not
  // separated from it; `measured` itself is left out.
  virtual const std::vector<Presence>& Beside(HalfMass mass, const Family& measured) = 0;
  virtual const FamilyIsotopologues& Isotopologues(const Family& family) = 0;
  // The signal at a mass, for the counting noise.
  virtual double Signal(HalfMass mass) = 0;
  // The user's ratio for the coefficient of `family` at `at` through `through`.
  virtual const MeasuredRatio* Ratio(const Family& family, HalfMass at, HalfMass through) = 0;
  // The monitor the user named for a family.
  virtual std::optional<HalfMass> Monitor(const Family& family) = 0;
};

// A family met again at a monitor mass below the step that estimates it:
// its share there, as a multiple of what the step above subtracts.
struct LoopTerm {
  Family Of;
  std::size_t Up = 0;     // how many steps above this one its estimate is made
  double Factor = 0.0;    // its share at this monitor over its share where that step subtracts it
};

// One subtraction: the family's signal at `At`, estimated from the monitor
// mass `Through` as Coefficient x (Through minus whatever else is there).
struct CorrectionStep {
  Family Of;
  std::string Notation;  // at `At`
  HalfMass At = 0;
  HalfMass Through = 0;
  double Coefficient = 0.0;
  const MeasuredRatio* Measured = nullptr;  // the user's ratio, when it replaces the shares
  std::vector<CorrectionStep> Inside;       // the monitor's own subtractions
  std::vector<LoopTerm> Loops;
};

struct StepSearch {
  std::optional<CorrectionStep> Step;
  std::string Reason;  // why none, when none
};

struct SearchLimits {
  int Depth = 6;        // masses in one chain below the target
  int Steps = 20000;    // steps tried in all
};

// The best step for `family` at `at` for a target at `target`: a monitor
// that is free or corrected in turn.  For a doubly charged ion a half mass
// first, where the element has an odd mass number; then a mass free of
// plasma species; then a free mass; among equals the least counting
// noise.
// `share`: the part of the family's share at `at` that the step subtracts
// (what the resolving power leaves of it).
StepSearch FindStep(CorrectionWorld& world, const Family& family, const std::string& notation, HalfMass at,
                    double share, HalfMass target, const SearchLimits& limits = {});

// A combination of measured masses: coefficient a mass.
using MassCombination = std::map<HalfMass, double>;

// The family's signal at the step's mass as a combination of measured
// masses, the chain solved as one linear system.  None when the system
// does not separate the families of a loop.
std::optional<MassCombination> Solve(const CorrectionStep& step);

bool HasLoops(const CorrectionStep& step);

// The counting noise of a combination over that of `reference` alone:
// sqrt(sum c^2 S(m)) / sqrt(S(reference)).
double NoiseAmplification(CorrectionWorld& world, const MassCombination& combination, HalfMass reference);

// "3.127 × (m77 − 0.8617 × m82)" (`unicode`) or "3.127 * (m77 - 0.8617 * m82)".
std::string StepText(const CorrectionStep& step, bool unicode);
// A combination written out: "m51 − 3.112 × m53 + 0.3529 × m52".
std::string CombinationText(const MassCombination& combination, HalfMass first, bool unicode);
// A coefficient as equations print it: four significant digits.
std::string CoefficientText(double value);

}  // namespace kalvo::analysis
