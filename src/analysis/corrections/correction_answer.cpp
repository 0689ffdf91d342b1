#include "analysis/corrections/correction_answer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "analysis/figures/figures.hpp"
#include "analysis/interferences/row_separation.hpp"
#include "analysis/names/argument_text.hpp"
#include "analysis/names/element_names.hpp"
#include "analysis/names/isotope_names.hpp"
#include "analysis/peaks/separation.hpp"
#include "analysis/signal/predicted_signal.hpp"

namespace kalvo::analysis {
namespace {

// The family's elements, counts and charge in one order, for maps.
std::string KeyOf(const Family& family) {
  std::vector<FamilyPart> parts = family.Parts;
  std::sort(parts.begin(), parts.end(), [](const FamilyPart& a, const FamilyPart& b) { return a.Symbol < b.Symbol; });
  std::string key;
  for (const FamilyPart& part : parts) key += part.Symbol + std::to_string(part.Count) + ".";
  return key + "+" + std::to_string(family.Charge);
}

// An isotopologue as a formula: its family and its mass.
struct Named {
  Family Of;
  HalfMass At = 0;
};

std::optional<Named> NamedIsotopologue(std::string_view text) {
  const Formula formula = ReadFormula(Trimmed(text));
  if (formula.Isotopes.empty() || formula.Charge > 2) return std::nullopt;
  int massNumbers = 0;
  for (const FormulaIsotope& isotope : formula.Isotopes) {
    if (!FindElement(isotope.Symbol)) return std::nullopt;
    massNumbers += isotope.MassNumber;
  }
  return Named{FamilyOf(formula), 2 * massNumbers / formula.Charge};
}

// A row of a family at a mass: where it lies and the peak model's verdict
// on it beside the ion it was weighed against.
struct RowAt {
  double Mass = 0.0;
  std::optional<Verdict> Kind;
};

RowAt RowOf(const InterferenceRow& row, const std::optional<Separation>& separation) {
  RowAt at{row.Mass, std::nullopt};
  if (separation) at.Kind = separation->Kind;
  return at;
}

// A family present at a mass, with its rows there.
struct Found {
  Presence Present;
  std::vector<RowAt> Rows;
  std::string Class;
  // Made of the analyte's element and plasma atoms only: proportional to
  // the analyte, so that its calibration takes it in.
  bool OfAnalyte = false;
};

// The class of a family's ions, as its rows are classed.
const IonClass* ClassOf(const Isotopologue& isotopologue) {
  std::vector<FormulaIsotope> isotopes;
  for (const IsotopologueAtom& atom : isotopologue.Atoms) isotopes.push_back(atom.Isotope);
  const InterferenceRow row =
      RowOfIon(std::move(isotopes), isotopologue.Charge, isotopologue.Mass, isotopologue.Share * 100.0, "components");
  return row.Class;
}

// The isotopologue as an ion the signal model predicts.
Ion IonOf(const Isotopologue& isotopologue, const IonClass* ionClass) {
  Ion ion;
  for (const IsotopologueAtom& atom : isotopologue.Atoms)
    ion.Atoms.push_back({atom.Isotope.Symbol, atom.Isotope.MassNumber});
  ion.Charge = isotopologue.Charge;
  ion.Mass = isotopologue.Mass * isotopologue.Charge;
  ion.Abundance = isotopologue.Share;
  ion.Class = ionClass;
  return ion;
}

// The world of the algebra on the interference answer's rows, weighed by
// the sample's predicted signals.
class RowWorld final : public CorrectionWorld {
 public:
  RowWorld(const ElementData& data, const CorrectionQuery& query, const Target& target, HalfMass at)
      : Data_(data),
        Query_(query),
        Sample_(*query.Search.Predict),
        Model_(Sample_.DataInUse(), Sample_.Conditions, Sample_.BlankInUse(), Sample_.AtomicWeights,
               target.Isotope->Of.Symbol),
        Peaks_(PeakModelOf(query.Search)),
        Window_(query.Search),
        Target_(target),
        TargetAt_(at) {
    Analyte_.Parts.push_back({target.Isotope->Of.Symbol, 1});
    const IsotopeFacts& isotope = *target.Isotope;
    Target_.Signal = Model_.AnalyteCps({isotope.Of.Symbol, isotope.Mass, isotope.AbundancePercent / 100.0});
    Window_.Predict.reset();
    Window_.Tails = false;
  }

  const Family& Analyte() const { return Analyte_; }
  const Target& Of() const { return Target_; }
  int WindowsSearched() const { return Windows_; }

  // What the window of `reference` holds at a mass, family by family, each
  // row with its verdict beside `reference`'s peak and its predicted signal.
  const std::vector<Found>& At(HalfMass mass, const Target& reference) {
    const std::pair<HalfMass, std::string> key{mass, reference.Text + "@" + ShortestNumber(reference.Mass)};
    const auto cached = At_.find(key);
    if (cached != At_.end()) return cached->second;
    std::vector<Found>& found = At_[key];
    std::map<std::string, std::size_t> entries;  // of each family's entry in `found`
    if (Windows_ >= Query_.WindowBudget) {
      Exhausted_ = true;
      return found;
    }
    ++Windows_;
    // The rows before the peaks weigh them: this world predicts and
    // separates them itself, the rows the sample gives nothing of not at all.
    const TargetAnswer answer = UnweighedAnswer(Data_, Window_, reference);
    for (const InterferenceRow& row : answer.Rows) {
      const std::vector<FormulaIsotope>& isotopes = row.Written.Isotopes;
      // A tail reaches the window from another mass: not a share of this one.
      if (row.Tail || isotopes.empty() || static_cast<int>(isotopes.size()) > Query_.Atoms) continue;
      const bool absent = std::any_of(isotopes.begin(), isotopes.end(), [&](const FormulaIsotope& isotope) {
        return std::any_of(Query_.Absent.begin(), Query_.Absent.end(),
                           [&](const Element& element) { return element.Symbol == isotope.Symbol; });
      });
      if (absent) continue;
      const Family family = FamilyOf(row.Written);
      // Predicted for this question's analyte: a monitor's window is
      // searched about another ion, and its rows' own predictions take
      // none of the analyte's isotopes there.
      const Prediction predicted = Model_.Predict(IonOf(row));
      if (!(predicted.Cps > 0.0)) continue;
      // What the resolving power leaves of it; all of it without one.
      std::optional<Separation> separation;
      if (Query_.Search.Resolution) {
        const PeakSignal analyte{reference.Mass, reference.Signal.value_or(predicted.Cps)};
        separation = Assess(Peaks_, *Query_.Search.Resolution, analyte, {row.Mass, predicted.Cps});
      }
      const double signal = predicted.Cps * (separation ? separation->WindowShare : 1.0);
      const bool isobar = isotopes.size() == 1 && row.Written.Charge == 1 && predicted.Cps > 0.0 &&
                          isotopes.front().Symbol != Analyte_.Parts.front().Symbol;
      const auto [index, fresh] = entries.try_emplace(KeyOf(family), found.size());
      if (!fresh) {
        Found* same = &found[index->second];
        same->Rows.push_back(RowOf(row, separation));
        same->Present.Signal += signal;
        same->Present.Isobar = same->Present.Isobar || isobar;
        continue;
      }
      const FamilyIsotopologues& isotopologues = Isotopologues(family);
      const double share = isotopologues.Share(mass);
      if (!(share > 0.0)) {
        entries.erase(index);
        continue;
      }
      Found entry;
      entry.Present.Of = family;
      entry.Present.Share = share;
      entry.Present.Notation = isotopologues.At(mass).front()->Notation();
      entry.Present.Plasma = std::all_of(family.Parts.begin(), family.Parts.end(), [&](const FamilyPart& part) {
        return std::find(Query_.Plasma.begin(), Query_.Plasma.end(), part.Symbol) != Query_.Plasma.end();
      });
      entry.Present.Signal = signal;
      entry.Present.Isobar = isobar;
      entry.Rows.push_back(RowOf(row, separation));
      entry.Class = std::string(row.Class->Name);
      entry.OfAnalyte = predicted.OfAnalyte;
      found.push_back(std::move(entry));
    }
    return found;
  }

  // The target's own window.
  const std::vector<Found>& AtTarget() { return At(TargetAt_, Target_); }

  // A monitor's window, weighed against the measured family's ion there.
  const std::vector<Found>& AtMonitor(HalfMass mass, const Family& measured) {
    const std::vector<const Isotopologue*> own = Isotopologues(measured).At(mass);
    Target reference{MassLabel(mass), MassValue(mass), std::nullopt, std::nullopt};
    const double signal = FamilySignal(measured, mass);
    if (!own.empty()) {
      reference.Text = own.front()->Notation();
      reference.Mass = own.front()->Mass;
      if (signal > 0.0) reference.Signal = signal;
    }
    const std::vector<Found>& found = At(mass, reference);
    // The mass's signal for the noise: the measured family's and what
    // else its window holds.
    if (MassSignal_.count(mass) == 0 && !Exhausted_) {
      double total = signal;
      for (const Found& f : found) {
        if (!f.Present.Of.SameAs(measured)) total += f.Present.Signal;
      }
      MassSignal_[mass] = total;
    }
    return found;
  }

  // What the resolving power leaves of a family's share at a mass beside
  // an ion of mass `reference`: its isotopologues there that the peak
  // model does not call separated (m/dm above R for one the rows do not
  // list).  Its largest such isotopologue names it.
  double UnresolvedShare(const Found& found, HalfMass mass, double reference, std::string& notation) {
    const std::optional<double>& resolution = Query_.Search.Resolution;
    if (!resolution) return found.Present.Share;
    double share = 0.0;
    for (const Isotopologue* isotopologue : Isotopologues(found.Present.Of).At(mass)) {
      const auto row = std::find_if(found.Rows.begin(), found.Rows.end(),
                                    [&](const RowAt& r) { return std::fabs(r.Mass - isotopologue->Mass) < 1e-6; });
      bool separated = false;
      if (row != found.Rows.end() && row->Kind) {
        separated = *row->Kind == Verdict::kSeparated;
      } else {
        const std::optional<double> needed = DistanceBetween(reference, isotopologue->Mass).ResolvingPower;
        separated = needed && *needed <= *resolution;
      }
      if (separated) continue;
      if (!(share > 0.0)) notation = isotopologue->Notation();
      share += isotopologue->Share;
    }
    return share;
  }

  // The family as the resolving power leaves it beside an ion of mass
  // `reference`; none where it leaves nothing or the sample gives none.
  std::optional<Presence> Left(const Found& found, HalfMass mass, double reference) {
    Presence present = found.Present;
    present.Share = UnresolvedShare(found, mass, reference, present.Notation);
    if (!(present.Share > 0.0)) return std::nullopt;
    if (!(present.Signal > 0.0) && !present.Isobar) return std::nullopt;
    return present;
  }

  const std::vector<Presence>& Beside(HalfMass mass, const Family& measured) override {
    const std::pair<HalfMass, std::string> key{mass, KeyOf(measured)};
    const auto cached = Beside_.find(key);
    if (cached != Beside_.end()) return cached->second;
    std::vector<Presence> beside;
    const std::vector<const Isotopologue*> own = Isotopologues(measured).At(mass);
    const double reference = own.empty() ? MassValue(mass) : own.front()->Mass;
    for (const Found& found : AtMonitor(mass, measured)) {
      if (found.Present.Of.SameAs(measured)) continue;
      if (std::optional<Presence> left = Left(found, mass, reference)) beside.push_back(std::move(*left));
    }
    if (Exhausted_) return Empty_;
    return Beside_[key] = std::move(beside);
  }

  const FamilyIsotopologues& Isotopologues(const Family& family) override {
    const std::string key = KeyOf(family);
    auto cached = Families_.find(key);
    if (cached == Families_.end()) {
      cached = Families_.emplace(key, std::make_unique<FamilyIsotopologues>(IsotopologuesOf(family, Data_))).first;
    }
    return *cached->second;
  }

  double FamilySignal(const Family& family, HalfMass mass) override {
    const std::pair<HalfMass, std::string> key{mass, KeyOf(family)};
    const auto cached = FamilySignals_.find(key);
    if (cached != FamilySignals_.end()) return cached->second;
    if (std::any_of(family.Parts.begin(), family.Parts.end(), [&](const FamilyPart& part) {
          return std::any_of(Query_.Absent.begin(), Query_.Absent.end(),
                             [&](const Element& element) { return element.Symbol == part.Symbol; });
        })) {
      return FamilySignals_[key] = 0.0;
    }
    double signal = 0.0;
    const std::vector<const Isotopologue*> there = Isotopologues(family).At(mass);
    if (!there.empty()) {
      const IonClass* ionClass = ClassOf(*there.front());
      for (const Isotopologue* isotopologue : there) signal += Model_.Predict(IonOf(*isotopologue, ionClass)).Cps;
    }
    return FamilySignals_[key] = signal;
  }

  double Tolerated() override {
    const double tolerance = Query_.Search.Peaks ? Query_.Search.Peaks->TolerancePercent : kDefaultTolerancePercent;
    return tolerance / 100.0 * Target_.Signal.value_or(0.0);
  }

  bool Exhausted() const override { return Exhausted_; }

  // The predicted signal at a mass: at the target the analyte's and what
  // its window holds, at a monitor the monitored family's and the rest.
  double ModelSignal(HalfMass mass) {
    if (mass == TargetAt_) {
      double signal = Target_.Signal.value_or(0.0);
      for (const Found& found : AtTarget()) signal += found.Present.Signal;
      return signal;
    }
    const auto known = MassSignal_.find(mass);
    if (known != MassSignal_.end()) return known->second;
    const Target bare{MassLabel(mass), MassValue(mass), std::nullopt, std::nullopt};
    double signal = 0.0;
    for (const Found& found : At(mass, bare)) signal += found.Present.Signal;
    return signal;
  }

  double Signal(HalfMass mass) override {
    const auto counted = Query_.Counts.find(mass);
    double signal = 0.0;
    if (counted != Query_.Counts.end()) {
      signal = counted->second;
    } else {
      const auto target = Query_.Counts.find(TargetAt_);
      const double scale = target == Query_.Counts.end() ? 1.0 : target->second / ModelSignal(TargetAt_);
      signal = ModelSignal(mass) * (std::isfinite(scale) ? scale : 1.0);
    }
    return signal;
  }

  const MeasuredRatio* Ratio(const Family& family, HalfMass at, HalfMass through) override {
    for (const MeasuredRatio& ratio : Query_.Ratios) {
      if (!ratio.Of.SameAs(family)) continue;
      if ((ratio.Numerator == at && ratio.Denominator == through) ||
          (ratio.Numerator == through && ratio.Denominator == at)) {
        return &ratio;
      }
    }
    return nullptr;
  }

  std::optional<HalfMass> Monitor(const Family& family) override {
    for (const auto& [named, mass] : Query_.Monitors) {
      if (named.SameAs(family)) return mass;
    }
    return std::nullopt;
  }

 private:
  const ElementData& Data_;
  const CorrectionQuery& Query_;
  const SampleSignal& Sample_;
  SignalModel Model_;
  PeakModel Peaks_;
  InterferenceQuery Window_;  // the search of a window, without the predictions this world makes itself
  Target Target_;
  HalfMass TargetAt_ = 0;
  Family Analyte_;
  int Windows_ = 0;
  bool Exhausted_ = false;
  std::vector<Presence> Empty_;
  std::map<std::pair<HalfMass, std::string>, std::vector<Found>> At_;
  std::map<std::pair<HalfMass, std::string>, std::vector<Presence>> Beside_;
  std::map<std::pair<HalfMass, std::string>, double> FamilySignals_;
  std::map<std::string, std::unique_ptr<FamilyIsotopologues>> Families_;
  std::map<HalfMass, double> MassSignal_;
};

void Subtract(MassCombination& from, const MassCombination& what) {
  for (const auto& [mass, weight] : what) from[mass] -= weight;
  std::erase_if(from, [](const auto& entry) { return std::fabs(entry.second) < 1e-15; });
}

void CollectFamilies(const CorrectionStep& step, RowWorld& world, std::vector<FamilyIsotopologues>& families) {
  const bool known =
      std::any_of(families.begin(), families.end(), [&](const FamilyIsotopologues& f) { return f.Of.SameAs(step.Of); });
  if (!known) families.push_back(world.Isotopologues(step.Of));
  for (const CorrectionStep& inner : step.Inside) CollectFamilies(inner, world, families);
}

void CollectUsed(const CorrectionStep& step, std::set<const MeasuredRatio*>& ratios, std::set<std::string>& monitors) {
  if (step.Measured != nullptr) ratios.insert(step.Measured);
  monitors.insert(KeyOf(step.Of) + "@" + std::to_string(step.Through));
  for (const CorrectionStep& inner : step.Inside) CollectUsed(inner, ratios, monitors);
}

}  // namespace

Outcome<std::vector<MeasuredRatio>> ParseRatios(std::string_view text, std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "ratio");
  if (!entries) return entries.Failure();
  std::vector<MeasuredRatio> ratios;
  for (std::string_view entry : *entries) {
    const std::size_t equals = entry.find('=');
    const std::size_t slash = entry.substr(0, equals).find('/');
    if (equals == std::string_view::npos || slash == std::string_view::npos) {
      return BadArgument("ratio: " + Quoted(entry) + " is not ION/ION=VALUE, as 40Ar37Cl/40Ar35Cl=0.3200");
    }
    const std::optional<Named> numerator = NamedIsotopologue(entry.substr(0, slash));
    const std::optional<Named> denominator = NamedIsotopologue(entry.substr(slash + 1, equals - slash - 1));
    if (!numerator || !denominator) {
      return BadArgument("ratio: " + Quoted(entry) + " does not name two ions as 40Ar37Cl and 40Ar35Cl");
    }
    if (!numerator->Of.SameAs(denominator->Of) || numerator->At == denominator->At) {
      return BadArgument("ratio: " + Quoted(entry) +
                         " must relate two isotopologues of one ion at two masses (40Ar37Cl/40Ar35Cl)");
    }
    const std::optional<double> value = ParseNumber(Trimmed(entry.substr(equals + 1)));
    if (!value || !(*value > 0.0) || !std::isfinite(*value)) {
      return BadArgument("ratio: the value of " + Quoted(entry) + " is not a number above 0");
    }
    const bool named = std::any_of(ratios.begin(), ratios.end(), [&](const MeasuredRatio& other) {
      return other.Of.SameAs(numerator->Of) && other.Numerator == numerator->At && other.Denominator == denominator->At;
    });
    if (named) {
      warnings.push_back(NamedTwiceWarning("ratio", Trimmed(entry.substr(0, equals))));
      continue;
    }
    ratios.push_back({std::string(entry), numerator->Of, numerator->At, denominator->At, *value});
  }
  return ratios;
}

Outcome<std::vector<std::pair<Family, HalfMass>>> ParseMonitors(std::string_view text,
                                                                std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "monitor");
  if (!entries) return entries.Failure();
  std::vector<std::pair<Family, HalfMass>> monitors;
  for (std::string_view entry : *entries) {
    const std::optional<Named> named = NamedIsotopologue(entry);
    if (!named) return BadArgument("monitor: " + Quoted(entry) + " does not name an ion as 99Ru or 143Nd++");
    if (std::any_of(monitors.begin(), monitors.end(),
                    [&](const auto& other) { return other.first.SameAs(named->Of); })) {
      warnings.push_back(NamedTwiceWarning("monitor of", named->Of.Text()));
      continue;
    }
    monitors.emplace_back(named->Of, named->At);
  }
  return monitors;
}

Outcome<std::map<HalfMass, double>> ParseCounts(std::string_view text, std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "counts");
  if (!entries) return entries.Failure();
  std::map<HalfMass, double> counts;
  for (std::string_view entry : *entries) {
    const std::size_t equals = entry.find('=');
    std::string_view mass = Trimmed(entry.substr(0, equals));
    if (!mass.empty() && (mass.front() == 'm' || mass.front() == 'M')) mass.remove_prefix(1);
    const std::optional<double> at = ParseNumber(mass);
    std::optional<double> value;
    if (equals != std::string_view::npos) value = ParseNumber(Trimmed(entry.substr(equals + 1)));
    const bool halfMass = at && *at > 0.0 && *at < 1000.0 && std::fabs(*at * 2.0 - std::round(*at * 2.0)) < 1e-9;
    if (!halfMass || !value || !(*value >= 0.0) || !std::isfinite(*value)) {
      return BadArgument("counts: " + Quoted(entry) + " is not MASS=COUNTS, as m75=1e5 or 71.5=300");
    }
    if (!counts.emplace(static_cast<HalfMass>(std::lround(*at * 2.0)), *value).second) {
      warnings.push_back(NamedTwiceWarning("counts of mass", "m" + ShortestNumber(*at)));
    }
  }
  return counts;
}

double CorrectionAnswer::SignalOf(HalfMass mass) const {
  const auto found = Signals.find(mass);
  return found == Signals.end() ? 0.0 : found->second;
}

Outcome<CorrectionAnswer> AnswerCorrections(const ElementData& data, const CorrectionQuery& query,
                                            std::string_view text) {
  Outcome<TargetName> name = ParseTarget(text);
  if (!name) return name.Failure();
  if (!name->Isotope) {
    return BadArgument("a correction equation is made for an isotope (75As), not for " + Quoted(text));
  }
  Outcome<IsotopeFacts> isotope = data.IsotopeOf(*name->Isotope);
  if (!isotope) return isotope.Failure();
  const Target target{isotope->Label(), isotope->Mass, *isotope, isotope->AbundancePercent};
  const HalfMass at = 2 * isotope->MassNumber;

  if (!query.Search.Predict) return BadArgument("a correction equation needs the sample its signals are predicted for");
  RowWorld world(data, query, target, at);
  CorrectionAnswer answer;
  answer.Of = world.Of();
  answer.At = at;
  answer.Combination[at] = 1.0;
  const SearchLimits limits{query.MaxChain};
  const double targetSignal = world.Of().Signal.value_or(0.0);
  const std::vector<Found> present = world.AtTarget();
  for (const Found& found : present) {
    if (found.Present.Of.SameAs(world.Analyte()) || found.OfAnalyte) continue;
    const std::optional<Presence> left = world.Left(found, at, target.Mass);
    // Corrected where what the resolving power leaves of it reaches the
    // tolerance.
    if (!left || !(left->Signal >= world.Tolerated()) || !(left->Signal > 0.0)) continue;
    CorrectionTerm term;
    term.Of = left->Of;
    term.Notation = left->Notation;
    term.Class = found.Class;
    term.SharePercent = PercentFigure(left->Share);
    term.LeftPercent = targetSignal > 0.0 ? left->Signal / targetSignal * 100.0 : 0.0;
    term.Combination[at] = 1.0;
    StepSearch search = FindStep(world, term.Of, term.Notation, at, left->Share, at, 1.0, limits);
    if (world.Exhausted()) break;
    if (search.Step) {
      const std::optional<MassCombination> solved = Solve(*search.Step);
      if (solved) {
        term.Step = std::move(search.Step);
        Subtract(term.Combination, *solved);
        Subtract(answer.Combination, *solved);
      } else {
        term.Reason = "the chain's loop does not separate the families it holds";
      }
    } else {
      term.Reason = std::move(search.Reason);
    }
    term.Noise = NoiseAmplification(world, term.Combination, at);
    answer.Terms.push_back(std::move(term));
  }
  if (world.Exhausted()) {
    const std::string budget = "the correction of " + target.Text + " needs more than " +
                               std::to_string(query.WindowBudget) +
                               " windows searched for its monitors, the budget of chains of up to " +
                               std::to_string(query.MaxChain) + " monitor masses";
    if (query.MaxChain >= kMostChain) return BadArgument(budget + ", the most a question may ask for");
    return BadArgument(budget + " (--max-chain " + std::to_string(query.MaxChain + 1) + " or more lifts it)");
  }
  answer.WindowsSearched = world.WindowsSearched();
  std::stable_sort(answer.Terms.begin(), answer.Terms.end(), [](const CorrectionTerm& a, const CorrectionTerm& b) {
    if (a.Step.has_value() != b.Step.has_value()) return a.Step.has_value();
    return a.LeftPercent > b.LeftPercent;
  });

  std::set<const MeasuredRatio*> usedRatios;
  std::set<std::string> usedMonitors;
  answer.Text = MassLabel(at);
  answer.Ascii = MassLabel(at);
  for (const CorrectionTerm& term : answer.Terms) {
    if (!term.Step) continue;
    answer.Solved = answer.Solved || HasLoops(*term.Step);
    answer.Text += " \u2212 " + StepText(*term.Step, true);
    answer.Ascii += " - " + StepText(*term.Step, false);
    CollectFamilies(*term.Step, world, answer.Families);
    CollectUsed(*term.Step, usedRatios, usedMonitors);
  }
  if (answer.Solved) {
    answer.Text = CombinationText(answer.Combination, at, true);
    answer.Ascii = CombinationText(answer.Combination, at, false);
  }
  for (const auto& [mass, weight] : answer.Combination) {
    if (mass != at) answer.Added.push_back(mass);
  }
  answer.Noise = NoiseAmplification(world, answer.Combination, at);
  for (const MeasuredRatio& ratio : query.Ratios) {
    if (usedRatios.count(&ratio) == 0) {
      answer.Warnings.push_back("the ratio " + ratio.Text + " is the coefficient of no step of this equation");
    }
  }
  for (const auto& [family, mass] : query.Monitors) {
    if (usedMonitors.count(KeyOf(family) + "@" + std::to_string(mass)) == 0) {
      answer.Warnings.push_back("the monitor " + MassLabel(mass) + " named for " + family.Text() +
                                " is used by no step of this equation");
    }
  }
  // The signals of the equation's masses, that its noise was weighed by.
  for (const auto& [mass, weight] : answer.Combination) answer.Signals[mass] = world.Signal(mass);
  answer.MeasuredSignals = !query.Counts.empty();
  return answer;
}

}  // namespace kalvo::analysis
