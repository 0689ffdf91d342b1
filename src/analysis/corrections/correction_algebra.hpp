// The algebra of a correction equation, apart from where its rows come
// from: an interfering ion at a mass is subtracted through a monitor mass
// where the same family of ions shows another isotopologue, scaled by the
// ratio of the two shares; whatever else the monitor mass carries is
// subtracted in turn through monitors of its own.  The chain is solved as
// a small linear system over the masses to measure, so that a family met
// again further down (35Cl17O at m52 under the 53Cr that corrects 37Cl16O
// at m53) is accounted for exactly.
//
// What is present at a mass, the signal each ion is predicted to give there
// and whether the resolving power separates it are the world's to say
// (CorrectionWorld): the rows of the interference answer, weighed by the
// sample's predicted signals.  Whether an ion matters is the algebra's: what
// it would leave uncorrected in the target's estimate, its signal times the
// weight its mass has in the equation, against what the target tolerates.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/corrections/isotopologues.hpp"
#include "analysis/interferences/number_rules.hpp"

namespace kalvo::analysis {

// A family present at a mass: its share there and the row that shows it.
struct Presence {
  Family Of;
  double Share = 0.0;    // of the family's isotopologues at the mass that R leaves, 0 to 1
  std::string Notation;  // its largest isotopologue there, as rows write it
  bool Plasma = false;   // made of the plasma's elements only
  double Signal = 0.0;   // predicted, counts/s: what the resolving power leaves of it in the window
  // One atom of an element the sample holds, other than the analyte's: a
  // monitor under it is refused where another will do, whatever its
  // predicted size, since the sample's amount of it is not the question's.
  bool Isobar = false;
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
  // What gives a signal at `mass` beside the ion of `measured` there and is
  // not separated from it; `measured` itself is left out.
  virtual const std::vector<Presence>& Beside(HalfMass mass, const Family& measured) = 0;
  virtual const FamilyIsotopologues& Isotopologues(const Family& family) = 0;
  // The predicted signal of a family's isotopologues at a mass, counts/s:
  // what a monitor there carries of it.
  virtual double FamilySignal(const Family& family, HalfMass mass) = 0;
  // The signal a term may leave in the target's estimate uncorrected: the
  // tolerance's share of the target's predicted signal, counts/s.
  virtual double Tolerated() = 0;
  // Whether the windows the question may search are spent: the search
  // stops at once, and the question with it.
  virtual bool Exhausted() const = 0;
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
  std::size_t Up = 0;   // how many steps above this one its estimate is made
  double Factor = 0.0;  // its share at this monitor over its share where that step subtracts it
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
  int Depth = kDefaultMaxChain;  // masses in one chain below the target
};

// The best step for `family` at `at` for a target at `target`: a monitor
// that is free or corrected in turn.  For a doubly charged ion a half mass
// first, where the element has an odd mass number; then, among the
// monitors whose counting noise on the target's estimate is within 10 % of
// the least, a mass under no isobar of an element the sample holds (other
// than the analyte's), then one where no plasma species matters, then one
// where nothing else matters; among equals the one that carries the most
// predicted counts of the family.  Whatever else at a monitor would leave less than the
// tolerated signal in the target's estimate is not corrected: the chain
// stops there.
// `share`: the part of the family's share at `at` that the step subtracts
// (what the resolving power leaves of it).  `weight`: what a count at `at`
// weighs in the target's estimate (1 at the target).  Check
// world.Exhausted() after: a search whose windows ran out has no step.
StepSearch FindStep(CorrectionWorld& world, const Family& family, const std::string& notation, HalfMass at,
                    double share, HalfMass target, double weight = 1.0, const SearchLimits& limits = {});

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
