#include "analysis/corrections/correction_algebra.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/figures/figures.hpp"

namespace kalvo::analysis {
namespace {

// A loop whose round trip multiplies an error by this much or more does
// not separate its families: their estimates would feed each other.
constexpr double kLoopGainLimit = 0.5;
// A reason is cut after this many characters: a failure deep in a chain
// says enough in its first lines.
constexpr std::size_t kReasonRoom = 600;

std::string Cut(std::string text) {
  if (text.size() > kReasonRoom) text = text.substr(0, kReasonRoom) + "...";
  return text;
}

struct PathEntry {
  Family Of;
  HalfMass At = 0;
  HalfMass Through = 0;
  double Coefficient = 0.0;
};

class Searcher {
 public:
  Searcher(CorrectionWorld& world, HalfMass target, const SearchLimits& limits)
      : World_(world), Limits_(limits), Masses_{target} {}

  StepSearch Find(const Family& family, const std::string& notation, HalfMass at, double shareAt, double weight);

 private:
  CorrectionWorld& World_;
  SearchLimits Limits_;
  std::vector<PathEntry> Path_;
  std::vector<HalfMass> Masses_;  // the target and each monitor of the chain so far
};

// The order of preference of a monitor, lowest first: a whole mass for a
// doubly charged ion that has half masses (refused where a half mass will
// do); then, among monitors whose counting noise is close to the least
// (kNoiseRoom), an isobar of an element the sample holds; a plasma species
// that matters; anything else that matters.
constexpr int kTierWholeMass = 16;
constexpr int kTierIsobar = 8;
constexpr int kTierPlasma = 2;
constexpr int kTierOther = 1;
// How much more counting noise (on the target's estimate) a monitor with
// less else to correct may cost than the quietest one and still be
// preferred: a shorter chain rests on fewer ratios and predictions.
constexpr double kNoiseRoom = 1.1;

StepSearch Searcher::Find(const Family& family, const std::string& notation, HalfMass at, double shareAt,
                          double weight) {
  const FamilyIsotopologues& isotopologues = World_.Isotopologues(family);
  if (!(shareAt > 0.0))
    return {std::nullopt, "the elements file has no isotopologue of " + family.Text() + " at " + MassLabel(at)};
  struct Candidate {
    HalfMass Mass = 0;
    double Share = 0.0;
    double Counts = 0.0;  // the family's predicted signal there
  };
  std::vector<Candidate> candidates;
  for (const auto& [mass, share] : isotopologues.ShareAt) {
    if (mass != at && share > 0.0) candidates.push_back({mass, share, 0.0});
  }
  if (candidates.empty()) {
    return {std::nullopt, notation +
                              (family.AtomCount() == 1 ? " has one isotope only" : " has one isotopologue only") +
                              ": no other mass shows how much of it there is"};
  }
  if (const std::optional<HalfMass> named = World_.Monitor(family)) {
    std::erase_if(candidates, [&](const Candidate& candidate) { return candidate.Mass != *named; });
    if (candidates.empty()) {
      return {std::nullopt, "the monitor named for " + family.Text() + ", " + MassLabel(*named) +
                                ", holds none of its isotopologues (or is the mass it corrects)"};
    }
  }
  std::erase_if(candidates, [&](const Candidate& candidate) {
    return std::find(Masses_.begin(), Masses_.end(), candidate.Mass) != Masses_.end();
  });
  if (candidates.empty()) {
    return {std::nullopt,
            "every other mass of " + family.Text() + " is already measured for something else in this chain"};
  }
  if (static_cast<int>(Path_.size()) >= Limits_.Depth) {
    return {std::nullopt, "the chain would need more than " + std::to_string(Limits_.Depth) +
                              " monitor masses, the most a chain may hold (--max-chain lifts it)"};
  }
  for (Candidate& candidate : candidates) candidate.Counts = World_.FamilySignal(family, candidate.Mass);
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.Counts != b.Counts ? a.Counts > b.Counts : a.Share > b.Share;
  });
  const bool halfMasses = family.Charge == 2 && std::any_of(candidates.begin(), candidates.end(),
                                                            [](const Candidate& c) { return c.Mass % 2 != 0; });
  const double tolerated = World_.Tolerated();
  // The target's own counting variance, against which the cost of a
  // monitor is weighed.
  const double own = World_.Signal(Masses_.front());

  struct Made {
    CorrectionStep Step;
    int Strict = 0;  // a whole mass for a doubly charged ion that has half masses: refused where a half mass will do
    int Soft = 0;    // an isobar of an element the sample holds, a plasma species or anything else that matters there
    double Variance = 0.0;  // what the step adds to the target's estimate
  };
  std::vector<Made> made;
  int bestStrict = std::numeric_limits<int>::max();
  double least = std::numeric_limits<double>::infinity();      // of the made ones of the best strict tier
  double quietFree = std::numeric_limits<double>::infinity();  // of those with nothing else to correct
  std::vector<std::string> reasons;
  for (const Candidate& candidate : candidates) {
    const HalfMass mass = candidate.Mass;
    const int base = halfMasses && mass % 2 == 0 ? kTierWholeMass : 0;
    if (base > bestStrict) continue;
    const MeasuredRatio* measured = World_.Ratio(family, at, mass);
    double coefficient = shareAt / candidate.Share;
    if (measured != nullptr) {
      coefficient = measured->Numerator == at ? measured->Value : 1.0 / measured->Value;
    }
    // What a count at this monitor weighs in the target's estimate.
    const double below = weight * coefficient;
    // The least this monitor adds to the target's variance: the family's
    // own counts there.  One that cannot come within the room of the
    // quietest made so far is not searched.
    const double floor = below * below * candidate.Counts;
    if (!(own + floor <= kNoiseRoom * kNoiseRoom * (own + least))) continue;
    // Nor one that could neither be preferred to a made monitor with
    // nothing else to correct nor quiet enough to put that one out of the
    // room.
    if (base == bestStrict && kNoiseRoom * kNoiseRoom * (own + floor) >= own + quietFree) continue;
    const std::vector<Presence> beside = World_.Beside(mass, family);
    if (World_.Exhausted()) return {std::nullopt, "the windows the question may search ran out"};
    const auto matters = [&](const Presence& p) { return p.Signal * below >= tolerated; };
    const int strict = base;
    int soft = 0;
    if (std::any_of(beside.begin(), beside.end(), [](const Presence& p) { return p.Isobar; })) soft += kTierIsobar;
    if (std::any_of(beside.begin(), beside.end(), [&](const Presence& p) { return p.Plasma && matters(p); })) {
      soft += kTierPlasma;
    }
    if (std::any_of(beside.begin(), beside.end(), matters)) soft += kTierOther;

    CorrectionStep step;
    step.Of = family;
    step.Notation = notation;
    step.At = at;
    step.Through = mass;
    step.Coefficient = coefficient;
    step.Measured = measured;
    Path_.push_back({family, at, mass, coefficient});
    Masses_.push_back(mass);
    std::string failure;
    for (const Presence& present : beside) {
      // Below the tolerance in the target's estimate: the chain stops here.
      if (!matters(present)) continue;
      const auto ancestor =
          std::find_if(Path_.begin(), Path_.end(), [&](const PathEntry& entry) { return entry.Of.SameAs(present.Of); });
      if (ancestor != Path_.end()) {
        const FamilyIsotopologues& theirs = World_.Isotopologues(present.Of);
        const double factor = theirs.Share(mass) / theirs.Share(ancestor->At);
        double gain = factor;
        for (auto entry = ancestor; entry != Path_.end(); ++entry) gain *= entry->Coefficient;
        if (!(gain < kLoopGainLimit)) {
          failure = MassLabel(mass) + " also carries " + present.Notation + ", the family this chain estimates at " +
                    MassLabel(ancestor->At) + ": a cycle that does not separate them (round trip x" +
                    CoefficientText(gain) + ")";
          break;
        }
        step.Loops.push_back({present.Of, static_cast<std::size_t>(Path_.end() - 1 - ancestor), factor});
        continue;
      }
      StepSearch inner = Find(present.Of, present.Notation, mass, present.Share, below);
      if (World_.Exhausted()) {
        Path_.pop_back();
        Masses_.pop_back();
        return {std::nullopt, "the windows the question may search ran out"};
      }
      if (!inner.Step) {
        failure =
            MassLabel(mass) + " also carries " + present.Notation + ", which cannot be subtracted: " + inner.Reason;
        break;
      }
      step.Inside.push_back(std::move(*inner.Step));
    }
    Path_.pop_back();
    Masses_.pop_back();
    if (!failure.empty()) {
      reasons.push_back("through " + MassLabel(mass) + ": " + failure);
      continue;
    }
    const std::optional<MassCombination> combination = Solve(step);
    if (!combination) {
      reasons.push_back("through " + MassLabel(mass) + ": its loop does not separate the families");
      continue;
    }
    double variance = 0.0;
    for (const auto& [measuredMass, c] : *combination)
      variance += weight * weight * c * c * World_.Signal(measuredMass);
    if (strict < bestStrict) {
      least = std::numeric_limits<double>::infinity();
      quietFree = std::numeric_limits<double>::infinity();
    }
    bestStrict = std::min(bestStrict, strict);
    least = std::min(least, variance);
    if (soft == 0) quietFree = std::min(quietFree, variance);
    made.push_back({std::move(step), strict, soft, variance});
  }
  std::optional<CorrectionStep> best;
  if (!made.empty()) {
    std::erase_if(made, [&](const Made& m) { return m.Strict > bestStrict; });
    // A monitor under no isobar of the sample's elements and with less else
    // to correct is preferred while its noise stays within kNoiseRoom of
    // the least; among equals the one with the most counts of the family,
    // which came first.
    const Made* chosen = nullptr;
    for (const Made& m : made) {
      if (!(own + m.Variance <= kNoiseRoom * kNoiseRoom * (own + least))) continue;
      if (chosen == nullptr || m.Soft < chosen->Soft) chosen = &m;
    }
    if (chosen == nullptr) {
      for (const Made& m : made) {
        if (m.Variance == least) chosen = &m;
      }
    }
    if (chosen != nullptr) best = chosen->Step;
  }
  if (best) return {std::move(best), {}};
  std::string reason = "no monitor for " + notation + ": ";
  for (std::size_t i = 0; i < reasons.size(); ++i) reason += (i > 0 ? "; " : "") + reasons[i];
  return {std::nullopt, Cut(std::move(reason))};
}

struct Node {
  const CorrectionStep* Step = nullptr;
  std::vector<std::size_t> Ancestors;  // from the root down to this node, itself last
};

void Collect(const CorrectionStep& step, std::vector<std::size_t> ancestors, std::vector<Node>& nodes) {
  ancestors.push_back(nodes.size());
  nodes.push_back({&step, ancestors});
  for (const CorrectionStep& inner : step.Inside) Collect(inner, ancestors, nodes);
}

}  // namespace

StepSearch FindStep(CorrectionWorld& world, const Family& family, const std::string& notation, HalfMass at,
                    double share, HalfMass target, double weight, const SearchLimits& limits) {
  Searcher searcher(world, target, limits);
  return searcher.Find(family, notation, at, share, weight);
}

bool HasLoops(const CorrectionStep& step) {
  return !step.Loops.empty() || std::any_of(step.Inside.begin(), step.Inside.end(),
                                            [](const CorrectionStep& inner) { return HasLoops(inner); });
}

std::optional<MassCombination> Solve(const CorrectionStep& root) {
  // Unknown i: node i's family's signal at the node's mass.  Row i: what
  // its monitor mass measures, node i's family there (its signal over the
  // coefficient) plus each inner node's signal plus each loop's family.
  std::vector<Node> nodes;
  Collect(root, {}, nodes);
  const std::size_t n = nodes.size();
  std::vector<std::vector<double>> matrix(n, std::vector<double>(2 * n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    const CorrectionStep& step = *nodes[i].Step;
    matrix[i][i] = 1.0 / step.Coefficient;
    matrix[i][n + i] = 1.0;
    const std::vector<std::size_t>& ancestors = nodes[i].Ancestors;
    for (const LoopTerm& loop : step.Loops) {
      // A loop to a step above this chain's root is left to that chain.
      if (loop.Up < ancestors.size()) matrix[i][ancestors[ancestors.size() - 1 - loop.Up]] += loop.Factor;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::vector<std::size_t>& ancestors = nodes[j].Ancestors;
      if (ancestors.size() >= 2 && ancestors[ancestors.size() - 2] == i) matrix[i][j] += 1.0;
    }
  }
  double diagonal = 1.0;
  for (std::size_t i = 0; i < n; ++i) diagonal *= std::fabs(matrix[i][i]);
  double determinant = 1.0;
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < n; ++row) {
      if (std::fabs(matrix[row][column]) > std::fabs(matrix[pivot][column])) pivot = row;
    }
    if (!(std::fabs(matrix[pivot][column]) > 0.0)) return std::nullopt;
    if (pivot != column) std::swap(matrix[pivot], matrix[column]);
    determinant *= matrix[column][column];
    const double scale = matrix[column][column];
    for (double& value : matrix[column]) value /= scale;
    for (std::size_t row = 0; row < n; ++row) {
      if (row == column || matrix[row][column] == 0.0) continue;
      const double factor = matrix[row][column];
      for (std::size_t k = 0; k < 2 * n; ++k) matrix[row][k] -= factor * matrix[column][k];
    }
  }
  if (!std::isfinite(determinant) || std::fabs(determinant) < (1.0 - kLoopGainLimit) * diagonal) return std::nullopt;
  MassCombination combination;
  for (std::size_t j = 0; j < n; ++j) combination[nodes[j].Step->Through] += matrix[0][n + j];
  std::erase_if(combination, [](const auto& entry) { return entry.second == 0.0; });
  return combination;
}

double NoiseAmplification(CorrectionWorld& world, const MassCombination& combination, HalfMass reference) {
  double variance = 0.0;
  for (const auto& [mass, weight] : combination) variance += weight * weight * world.Signal(mass);
  const double alone = world.Signal(reference);
  return alone > 0.0 ? std::sqrt(variance / alone) : 0.0;
}

std::string CoefficientText(double value) { return ShortestNumber(RoundedSignificant(value, 4)); }

std::string StepText(const CorrectionStep& step, bool unicode) {
  const std::string times = unicode ? " \u00d7 " : " * ";
  const std::string minus = unicode ? " \u2212 " : " - ";
  std::string text = CoefficientText(step.Coefficient) + times;
  if (step.Inside.empty()) return text + MassLabel(step.Through);
  text += '(';
  text += MassLabel(step.Through);
  for (const CorrectionStep& inner : step.Inside) {
    text += minus;
    text += StepText(inner, unicode);
  }
  text += ')';
  return text;
}

std::string CombinationText(const MassCombination& combination, HalfMass first, bool unicode) {
  const std::string times = unicode ? " \u00d7 " : " * ";
  const std::string minus = unicode ? " \u2212 " : " - ";
  std::string text;
  const auto found = combination.find(first);
  if (found != combination.end() && found->second == 1.0) {
    text = MassLabel(first);
  } else if (found != combination.end()) {
    text = CoefficientText(found->second) + times + MassLabel(first);
  }
  for (const auto& [mass, weight] : combination) {
    if (mass == first) continue;
    const std::string term = CoefficientText(std::fabs(weight)) + times + MassLabel(mass);
    if (text.empty()) {
      text = (weight < 0 ? "\u2212" : "") + term;
      if (!unicode && weight < 0) text = "-" + term;
    } else {
      text += (weight < 0 ? minus : std::string(" + ")) + term;
    }
  }
  return text.empty() ? "0" : text;
}

}  // namespace kalvo::analysis
