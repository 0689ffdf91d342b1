#include "analysis/formulas/formula_answer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "analysis/figures/figures.hpp"
#include "analysis/names/notation.hpp"

namespace kalvo::analysis {
namespace {

// Work a pattern may take, in the states it looks at, before it is
// refused as too long a question.
constexpr std::size_t kMostPatternSteps = 2000000;
// Up to this many atoms an abundance is computed as the tables compute
// it (the multinomial coefficient times the product of the isotopes'
// fractions); beyond, from its logarithm.
constexpr std::int64_t kMostDirectAtoms = 60;

// log n! for n from 0 to the formula's atoms, summed once.
class LogFactorials {
 public:
  explicit LogFactorials(std::int64_t most) : Values_(static_cast<std::size_t>(most) + 1, 0.0) {
    for (std::size_t n = 2; n < Values_.size(); ++n) Values_[n] = Values_[n - 1] + std::log(static_cast<double>(n));
  }
  double operator()(std::int64_t n) const { return Values_[static_cast<std::size_t>(n)]; }

 private:
  std::vector<double> Values_;
};

// The atoms of one element whose isotopes vary (all of one isotope for a
// part given a mass number).
struct Part {
  std::vector<IsotopeFacts> Isotopes;  // in ascending mass number
  std::vector<double> Fractions;       // of 1
  std::int64_t Atoms = 0;
  bool Varies = false;  // natural: its isotopes vary
};

// How a part's atoms fall on its isotopes.
struct Share {
  std::vector<std::int64_t> Counts;  // a count an isotope of the part
  double LogProbability = 0.0;
};

double LogProbabilityOf(const Part& part, const std::vector<std::int64_t>& counts, const LogFactorials& logs) {
  double value = logs(part.Atoms);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    value += static_cast<double>(counts[i]) * std::log(part.Fractions[i]) - logs(counts[i]);
  }
  return value;
}

// The probability itself: as the tables compute it for few atoms.
double ProbabilityOf(const Part& part, const std::vector<std::int64_t>& counts, const LogFactorials& logs) {
  if (part.Atoms > kMostDirectAtoms) return std::exp(LogProbabilityOf(part, counts, logs));
  double orderings = 1.0;
  double product = 1.0;
  std::int64_t atoms = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (std::int64_t j = 1; j <= counts[i]; ++j) {
      ++atoms;
      orderings = orderings * static_cast<double>(atoms) / static_cast<double>(j);
      product *= part.Fractions[i];
    }
  }
  return product * orderings;
}

// Every share of a part whose probability reaches `floor` (a logarithm),
// by branch and bound: the isotopes not yet given can add at most their
// summed fraction to the power of the atoms left.
bool SharesOf(const Part& part, double floor, const LogFactorials& logs, std::size_t& steps, std::vector<Share>& out) {
  const std::size_t k = part.Isotopes.size();
  std::vector<double> restSum(k + 1, 0.0);
  for (std::size_t i = k; i-- > 0;) restSum[i] = restSum[i + 1] + part.Fractions[i];
  std::vector<std::int64_t> counts(k, 0);
  bool withinSteps = true;
  const auto visit = [&](auto& self, std::size_t at, std::int64_t left, double partial) -> void {
    if (!withinSteps) return;
    if (++steps > kMostPatternSteps) {
      withinSteps = false;
      return;
    }
    if (at + 1 == k) {
      counts[at] = left;
      const double value = partial + static_cast<double>(left) * std::log(part.Fractions[at]) - logs(left);
      if (value >= floor) out.push_back({counts, value});
      // More than a pattern may list: no need to look further.
      if (out.size() > kMostPatternRows) withinSteps = false;
      counts[at] = 0;
      return;
    }
    for (std::int64_t c = 0; c <= left; ++c) {
      const double given = partial + static_cast<double>(c) * std::log(part.Fractions[at]) - logs(c);
      const std::int64_t rest = left - c;
      const double bound = given + static_cast<double>(rest) * std::log(restSum[at + 1]) - logs(rest);
      if (bound < floor) continue;
      counts[at] = c;
      self(self, at + 1, rest, given);
      counts[at] = 0;
      if (!withinSteps) return;
    }
  };
  // The multinomial's log n! stands at the start; each isotope given
  // takes its log c! and log f^c, the last one what is left.
  visit(visit, 0, part.Atoms, logs(part.Atoms));
  return withinSteps;
}

// The most probable share of a part: moving one atom from an isotope to
// another while that raises the probability ends at the mode of the
// multinomial.
std::vector<std::int64_t> ModeOf(const Part& part) {
  const std::size_t k = part.Isotopes.size();
  double total = 0.0;
  for (double f : part.Fractions) total += f;
  std::vector<std::int64_t> counts(k, 0);
  std::int64_t given = 0;
  for (std::size_t i = 0; i < k; ++i) {
    counts[i] = static_cast<std::int64_t>(std::floor(static_cast<double>(part.Atoms) * part.Fractions[i] / total));
    given += counts[i];
  }
  // What rounding down left goes to the most abundant isotope.
  const std::size_t main =
      static_cast<std::size_t>(std::max_element(part.Fractions.begin(), part.Fractions.end()) - part.Fractions.begin());
  counts[main] += part.Atoms - given;
  for (;;) {
    double best = 1.0;
    std::size_t from = k;
    std::size_t to = k;
    for (std::size_t i = 0; i < k; ++i) {
      if (counts[i] == 0) continue;
      for (std::size_t j = 0; j < k; ++j) {
        if (i == j) continue;
        const double ratio = static_cast<double>(counts[i]) * part.Fractions[j] /
                             (static_cast<double>(counts[j] + 1) * part.Fractions[i]);
        if (ratio > best * (1.0 + 1e-12)) {
          best = ratio;
          from = i;
          to = j;
        }
      }
    }
    if (from == k) return counts;
    --counts[from];
    ++counts[to];
  }
}

std::string IsotopeLabel(const IsotopeFacts& isotope) { return std::to_string(isotope.MassNumber) + isotope.Of.Symbol; }

// An isotopologue of these parts' shares, its figures computed.
FormulaIsotopologue IsotopologueOf(const std::vector<Part>& parts,
                                   const std::vector<const std::vector<std::int64_t>*>& shares,
                                   const FormulaQuery& query, double fraction) {
  FormulaIsotopologue made;
  made.Charge = query.Formula.Charge;
  std::vector<FormulaIsotope> order;
  double mass = 0.0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (std::size_t i = 0; i < parts[p].Isotopes.size(); ++i) {
      const std::int64_t count = (*shares[p])[i];
      if (count == 0) continue;
      const IsotopeFacts& isotope = parts[p].Isotopes[i];
      mass += static_cast<double>(count) * isotope.Mass;
      made.NominalMass += count * isotope.MassNumber;
      // Atoms of one isotope from two parts (13C named and 13C of natural
      // carbon) are one entry.
      const auto same = std::find_if(made.Atoms.begin(), made.Atoms.end(), [&](const IsotopologueAtoms& atoms) {
        return atoms.Isotope.Of.Number == isotope.Of.Number && atoms.Isotope.MassNumber == isotope.MassNumber;
      });
      if (same != made.Atoms.end()) {
        same->Count += count;
      } else {
        made.Atoms.push_back({isotope, count});
        order.push_back({isotope.Of.Symbol, isotope.MassNumber, isotope.Of.Number});
      }
    }
  }
  // The notation's order of writing.
  std::vector<IsotopologueAtoms> sorted;
  for (const FormulaIsotope& isotope : SpelledFormula(order, 1).Isotopes) {
    for (const IsotopologueAtoms& atoms : made.Atoms) {
      if (atoms.Isotope.Of.Number == isotope.AtomicNumber && atoms.Isotope.MassNumber == isotope.MassNumber) {
        sorted.push_back(atoms);
      }
    }
  }
  made.Atoms = std::move(sorted);
  made.Mass = MassFigure(mass);
  const int z = query.Formula.Charge;
  if (query.ElectronMass) {
    made.Mz = MassFigure((mass - static_cast<double>(z) * *query.ElectronMass) / static_cast<double>(z < 0 ? -z : z));
  }
  made.AbundancePercent = PercentFigure(fraction);
  return made;
}

}  // namespace

std::int64_t FormulaIsotopologue::AtomCount() const {
  std::int64_t atoms = 0;
  for (const IsotopologueAtoms& each : Atoms) atoms += each.Count;
  return atoms;
}

bool FormulaIsotopologue::SameAtoms(const FormulaIsotopologue& other) const {
  return std::equal(Atoms.begin(), Atoms.end(), other.Atoms.begin(), other.Atoms.end(),
                    [](const IsotopologueAtoms& a, const IsotopologueAtoms& b) {
                      return a.Count == b.Count && a.Isotope.Of.Number == b.Isotope.Of.Number &&
                             a.Isotope.MassNumber == b.Isotope.MassNumber;
                    });
}

std::string FormulaIsotopologue::Notation() const {
  if (AtomCount() > kMostWrittenOutAtoms) return Counted();
  std::string text;
  for (const IsotopologueAtoms& atoms : Atoms) {
    const std::string label = IsotopeLabel(atoms.Isotope);
    for (std::int64_t i = 0; i < atoms.Count; ++i) text += label;
  }
  text.append(ChargeText(Charge));
  return text;
}

std::string FormulaIsotopologue::Counted() const {
  std::string text;
  for (const IsotopologueAtoms& atoms : Atoms) {
    text.append(1, '(').append(IsotopeLabel(atoms.Isotope)).append(1, ')');
    if (atoms.Count != 1) text.append(std::to_string(atoms.Count));
  }
  text.append(ChargeText(Charge));
  return text;
}

Outcome<FormulaAnswer> AnswerFormula(const ElementData& data, const FormulaQuery& query) {
  const WrittenFormula& formula = query.Formula;
  const LogFactorials logs(std::max<std::int64_t>(formula.AtomCount(), 1));
  // The parts: a natural part's isotopes of some abundance; a named
  // isotope alone, certain, though its natural fraction weighs a formula
  // of isotopes.
  std::vector<Part> parts;
  double averageMass = 0.0;
  for (const FormulaPart& written : formula.Parts) {
    Part part;
    part.Atoms = written.Count;
    if (written.MassNumber == 0) {
      for (const IsotopeFacts& isotope : data.IsotopesOf(written.Of)) {
        if (isotope.AbundancePercent > 0.0 && std::isfinite(isotope.AbundancePercent)) {
          part.Isotopes.push_back(isotope);
          part.Fractions.push_back(isotope.AbundancePercent / 100.0);
        }
      }
      if (part.Isotopes.empty()) {
        return NotFound(written.Of.Name + " has no isotope of natural abundance in " + data.Path() +
                        "; name one by its mass number");
      }
      part.Varies = true;
      double sum = 0.0;
      double weighted = 0.0;
      for (std::size_t i = 0; i < part.Isotopes.size(); ++i) {
        sum += part.Fractions[i];
        weighted += part.Fractions[i] * part.Isotopes[i].Mass;
      }
      averageMass += static_cast<double>(part.Atoms) * weighted / sum;
    } else {
      Outcome<IsotopeFacts> isotope = data.IsotopeOf(IsotopeName{written.MassNumber, written.Of});
      if (!isotope) return isotope.Failure();
      averageMass += static_cast<double>(part.Atoms) * isotope->Mass;
      part.Isotopes.push_back(*isotope);
      part.Fractions.push_back(isotope->AbundancePercent / 100.0);
    }
    parts.push_back(std::move(part));
  }

  FormulaAnswer answer;
  answer.AverageMass = MassFigure(averageMass);
  // A certain part's one share, and its weight in the abundance: its
  // natural fraction in a formula of isotopes, none beside a natural part.
  const bool isotopic = formula.Isotopic();
  const auto fixedProbability = [&](const Part& part) {
    return isotopic ? std::pow(part.Fractions.front(), static_cast<double>(part.Atoms)) : 1.0;
  };
  std::vector<std::vector<std::int64_t>> main(parts.size());
  std::vector<std::vector<std::int64_t>> mode(parts.size());
  double mainFraction = 1.0;
  double modeFraction = 1.0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const Part& part = parts[p];
    if (!part.Varies) {
      main[p] = mode[p] = {part.Atoms};
      mainFraction *= fixedProbability(part);
      modeFraction *= fixedProbability(part);
      continue;
    }
    main[p].assign(part.Isotopes.size(), 0);
    Outcome<IsotopeFacts> most = data.MainIsotopeOf(part.Isotopes.front().Of);
    std::size_t at = 0;
    for (std::size_t i = 0; i < part.Isotopes.size(); ++i) {
      if (most && part.Isotopes[i].MassNumber == most->MassNumber) at = i;
    }
    main[p][at] = part.Atoms;
    mode[p] = ModeOf(part);
    mainFraction *= ProbabilityOf(part, main[p], logs);
    modeFraction *= ProbabilityOf(part, mode[p], logs);
  }
  // In a formula of isotopes an element's atoms of several isotopes (the
  // 38Ar and 40Ar of 38Ar40Ar) may be ordered in as many ways.
  if (isotopic) {
    double orderings = 1.0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      std::int64_t ofElement = 0;
      for (std::size_t q = 0; q < p; ++q) {
        if (formula.Parts[q].Of.Number == formula.Parts[p].Of.Number) ofElement += parts[q].Atoms;
      }
      for (std::int64_t j = 1; j <= parts[p].Atoms; ++j) {
        orderings = orderings * static_cast<double>(ofElement + j) / static_cast<double>(j);
      }
    }
    mainFraction *= orderings;
    modeFraction = mainFraction;
  }
  const auto pointers = [](const std::vector<std::vector<std::int64_t>>& shares) {
    std::vector<const std::vector<std::int64_t>*> each;
    for (const auto& share : shares) each.push_back(&share);
    return each;
  };
  answer.Main = IsotopologueOf(parts, pointers(main), query, mainFraction);
  answer.MostAbundant = IsotopologueOf(parts, pointers(mode), query, modeFraction);
  if (isotopic) return answer;

  // The pattern: each varying part's shares above the threshold, then
  // their products above it (each factor is at most 1, so a product below
  // the threshold grows no further).
  const double threshold = query.ThresholdPercent / 100.0;
  const double floor = threshold > 0.0 ? std::log(threshold) : -std::numeric_limits<double>::infinity();
  std::size_t steps = 0;
  std::vector<std::vector<Share>> shares(parts.size());
  const auto tooLong = [&] {
    return BadArgument(std::string("the isotope pattern of ") + formula.Text() +
                       " holds too many isotopologues of at least " + ShortestNumber(query.ThresholdPercent) +
                       " % to list; raise the threshold");
  };
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (!parts[p].Varies) {
      shares[p].push_back({{parts[p].Atoms}, 0.0});
      continue;
    }
    if (!SharesOf(parts[p], floor, logs, steps, shares[p])) return tooLong();
    std::sort(shares[p].begin(), shares[p].end(),
              [](const Share& a, const Share& b) { return a.LogProbability > b.LogProbability; });
  }
  std::vector<const std::vector<std::int64_t>*> chosen(parts.size());
  bool withinSteps = true;
  const auto combine = [&](auto& self, std::size_t p, double partial) -> void {
    if (!withinSteps) return;
    if (p == parts.size()) {
      double fraction = 1.0;
      for (std::size_t q = 0; q < parts.size(); ++q) {
        if (parts[q].Varies) fraction *= ProbabilityOf(parts[q], *chosen[q], logs);
      }
      if (answer.Pattern.size() >= kMostPatternRows) {
        withinSteps = false;
        return;
      }
      answer.Pattern.push_back(IsotopologueOf(parts, chosen, query, fraction));
      return;
    }
    for (const Share& share : shares[p]) {
      if (++steps > kMostPatternSteps) {
        withinSteps = false;
        return;
      }
      // In descending probability: the first below the threshold ends it.
      if (partial + share.LogProbability < floor) break;
      chosen[p] = &share.Counts;
      self(self, p + 1, partial + share.LogProbability);
      if (!withinSteps) return;
    }
  };
  combine(combine, 0, 0.0);
  if (!withinSteps) return tooLong();
  // What the logarithms let through by a hair is held to the threshold by
  // the figure shown.
  std::erase_if(answer.Pattern,
                [&](const FormulaIsotopologue& row) { return row.AbundancePercent < query.ThresholdPercent; });
  std::sort(answer.Pattern.begin(), answer.Pattern.end(),
            [](const FormulaIsotopologue& a, const FormulaIsotopologue& b) {
              if (a.Mass != b.Mass) return a.Mass < b.Mass;
              return a.AbundancePercent > b.AbundancePercent;
            });
  double sum = 0.0;
  for (std::size_t i = 0; i < answer.Pattern.size(); ++i) {
    sum += answer.Pattern[i].AbundancePercent;
    if (answer.Pattern[i].SameAtoms(answer.MostAbundant)) answer.MostAbundantRow = i;
  }
  answer.PatternPercent = PercentFigure(sum / 100.0);
  return answer;
}

}  // namespace kalvo::analysis
