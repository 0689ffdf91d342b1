/*
 * Turns the spectra of a measured blank and a measured tune solution into an instrument profile,
 * and writes it as CSV text and as a JSON document. SpectrumOf reduces a measurement to count
 * rates by mass, ParseTuneValues reads the tune's concentrations, and Calibrate sets both spectra
 * against the bundled signal model. The sensitivity is measured first, because the blank levels,
 * the ion ratios and the abundance sensitivity are all worked out on signal data rebuilt with it.
 * The steps share one result that gathers figures and warnings. A quantity that cannot be measured
 * is left out, but a tune that gives no sensitivity at all fails the run.
 */
#include "analysis/calibration/instrument_calibration.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "analysis/documents/json_writer.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "analysis/signal/predicted_signal.hpp"
#include "analysis/signal/sample.hpp"
#include "analysis/signal/table_file.hpp"

namespace kalvo::analysis {
namespace {

// A profile's figures rest on counts: four figures say all they know.
constexpr int kProfileDigits = 4;
// A side of a peak counts as measured where it stands this many counting
// errors above nothing.
constexpr double kCountingErrors = 3.0;

// Rounded first, then printed in the shortest form: 1234.56 is written as 1235.
std::string ProfileFigure(double value) { return ShortestNumber(RoundedSignificant(value, kProfileDigits)); }
// MeasureSensitivity rounds its points to the same three decimals, so printing them does not make
// two points coincide.
std::string MzFigure(double mz) { return ShortestNumber(RoundedDecimals(mz, 3)); }

// One isotope as the calibration uses it. Label puts the mass number first, as in 140Ce.
struct IsotopeRef {
  std::string Symbol;
  int MassNumber = 0;
  double Mass = 0.0;
  double Abundance = 0.0;  // fraction
  std::string Label() const { return std::to_string(MassNumber) + Symbol; }
};

// Carries out one calibration. It keeps a reference to the input, which must outlive it, and Run
// moves the result out, so an object serves for a single run.
class Calibrator {
 public:
  explicit Calibrator(const CalibrationInput& input) : In_(input) {
    for (const IsotopeFacts& isotope : In_.Elements->AllIsotopes()) {
      // Isotopes without natural abundance could not be seen in a tune. The negated comparison
      // drops a NaN abundance as well.
      if (!(isotope.AbundancePercent > 0.0)) continue;
      Isotopes_[isotope.Of.Symbol].push_back(
          {isotope.Of.Symbol, isotope.MassNumber, isotope.Mass, isotope.AbundancePercent / 100.0});
      // Gathers the atomic weight as a mean of masses weighted by abundance. Masses 10 and 11 at
      // 20 and 80 percent sum to 1080 over 100, a weight of 10.8.
      auto& [massSum, abundanceSum] = Sums_[isotope.Of.Symbol];
      massSum += isotope.Mass * isotope.AbundancePercent;
      abundanceSum += isotope.AbundancePercent;
    }
    // Dividing by the abundances actually summed, not by 100, keeps the weight right where the
    // percentages do not add up exactly. The divisor is above 0, since only positive abundances
    // were added.
    for (const auto& [symbol, sum] : Sums_) Weights_[symbol] = sum.first / sum.second;
    for (const TuneValue& value : In_.Tune) Tune_[value.Of.Symbol] = value.UgPerL;
    CountingTime_ = In_.Data->Constants().CountingTime;
    DarkNoise_ = In_.Data->Of(In_.Kind).DarkNoise;
  }

  // The order matters: MeasureSensitivity fills the response and References_, which the later
  // steps read, and Calibrated_ can be built only once a response exists.
  Outcome<Calibration> Run() {
    Result_.Profile.Kind = In_.Kind;
    MeasureSensitivity();
    if (Result_.Sensitivity.empty()) {
      return BadArgument(
          "the tune gives no sensitivity: no element of the tune values has an isotope its "
          "measurement reads above the blank");
    }
    // At this point the profile holds just its kind and its response. The blank levels and ratios
    // measured below are therefore not part of the data they are measured with.
    Calibrated_ = std::make_unique<SignalData>(WithProfile(*In_.Data, Result_.Profile));
    MeasureBlank();
    MeasureOxide();
    MeasureDoublyCharged();
    MeasureAbundanceSensitivity();
    return std::move(Result_);
  }

 private:
  const std::vector<IsotopeRef>& IsotopesOf(const std::string& symbol) const {
    // An empty list that outlives the call, so that a symbol without natural isotopes can still be
    // answered by reference.
    static const std::vector<IsotopeRef> none;
    const auto found = Isotopes_.find(symbol);
    return found == Isotopes_.end() ? none : found->second;
  }

  std::optional<IsotopeRef> MainIsotope(const std::string& symbol) const {
    const std::vector<IsotopeRef>& isotopes = IsotopesOf(symbol);
    // Of equally abundant isotopes the first in the elements' order is taken.
    const auto main = std::max_element(isotopes.begin(), isotopes.end(), [](const IsotopeRef& a, const IsotopeRef& b) {
      return a.Abundance < b.Abundance;
    });
    if (main == isotopes.end()) return std::nullopt;
    return *main;
  }

  // The nominal masses the tune's ions reach, of every element but `skip`:
  // isotopes, with `strict` their oxides, hydroxides and doubly charged
  // ions too (each of order 1e-2 of the isotope), and with `hydrides`
  // their hydrides (of order 1e-4: only beside a peak's foot).
  std::set<double> Reached(const std::string& skip, bool strict, bool hydrides = false) const {
    // Masses are whole or half numbers, which a double holds exactly, so looking them up by
    // equality works. 138Ba with `strict` gives 138, 154, 155 and 69, and with `hydrides` 139 too;
    // 137Ba gives 68.5 among its masses.
    std::set<double> masses;
    for (const auto& [symbol, concentration] : Tune_) {
      if (symbol == skip) continue;
      for (const IsotopeRef& isotope : IsotopesOf(symbol)) {
        const double a = isotope.MassNumber;
        masses.insert(a);
        // This stands before the hydrides, so `hydrides` has no effect without `strict`.
        if (!strict) continue;
        for (double shifted : {a + 16.0, a + 17.0, a / 2.0}) masses.insert(shifted);
        if (hydrides) masses.insert(a + 1.0);
      }
    }
    return masses;
  }

  // Takes the main ion of each plasma species and not its rarer isotopic forms. A species with an
  // element that has no natural isotope is passed over.
  std::set<double> PlasmaMasses() const {
    std::set<double> masses;
    for (const BlankSpecies& species : In_.PlasmaBlank->Species) {
      if (const std::optional<MainIon> ion = MainIonOf(species)) masses.insert(ion->MassNumber);
    }
    return masses;
  }

  // The tune's signal at a nominal mass less the blank's, with the
  // counting error of both.
  struct Net {
    double Cps = 0.0;
    double Error = 0.0;
  };
  // Empty only where the tune itself has no reading. A missing blank reading is replaced by the
  // dark noise and noted in the warnings, so callers may get a net signal that rests on the tune
  // alone.
  std::optional<Net> NetAt(double mz, const std::string& what) {
    const std::optional<double> tune = In_.TuneSpectrum->At(mz);
    if (!tune) return std::nullopt;
    std::optional<double> blank = In_.BlankSpectrum->At(mz);
    if (!blank) {
      Result_.Warnings.push_back("the blank has no reading at m/z " + MzFigure(mz) + " (" + what +
                                 "): the dark noise is taken off in its place");
      blank = DarkNoise_;
    }
    // A rate r counted for t seconds has the variance r/t, and the variances of tune and blank
    // add. At 900 and 100 cps over 10 s that is 1000/10 = 100, an error of 10 cps on a net 800.
    // Negative rates count as 0 so that the root stays real.
    const double variance = (std::max(*tune, 0.0) + std::max(*blank, 0.0)) / CountingTime_;
    return Net{*tune - *blank, std::sqrt(variance)};
  }

  // A model of the tune's element at its concentration, on the model's
  // data (`calibrated`: with the sensitivity the tune gave), the given
  // ratios of the element its own.
  SignalModel ModelOf(const std::string& symbol, bool calibrated, Sample& sample) const {
    // The caller owns the sample and sets any ion ratios in it beforehand; the kind and
    // concentration are filled in here. The symbol must be one of the tune's, or the lookup
    // throws.
    sample.Kind = In_.Kind;
    sample.AnalyteUgPerL = Tune_.at(symbol);
    // Calibrated_ is null until Run has built it, so MeasureSensitivity has to ask for the bundled
    // data.
    const SignalData& data = calibrated ? *Calibrated_ : *In_.Data;
    return SignalModel(data, sample, data.Of(In_.Kind).PlasmaBlank, Weights_, symbol);
  }

  // Picks one isotope for each tune element, compares its net signal with the model's prediction,
  // and builds the response curve from the results in order of mass. An element that fails on the
  // way is left out, most often with a warning.
  void MeasureSensitivity() {
    const std::set<double> plasma = PlasmaMasses();
    std::vector<std::pair<IsotopeRef, double>> points;  // the isotope, cps per ug/L
    for (const auto& [symbol, concentration] : Tune_) {
      std::vector<IsotopeRef> isotopes = IsotopesOf(symbol);
      if (isotopes.empty()) {
        Result_.Warnings.push_back(symbol +
                                   " of the tune values has no isotope of natural abundance in the "
                                   "elements file: no sensitivity from it");
        continue;
      }
      // Most abundant first, so the first isotope to pass the tests below is also the strongest
      // candidate.
      std::stable_sort(isotopes.begin(), isotopes.end(),
                       [](const IsotopeRef& a, const IsotopeRef& b) { return a.Abundance > b.Abundance; });
      // Both sets leave out the element itself: its own isotopes and ions do not count against it.
      // The strict set adds the molecular and doubly charged ions of the other elements, the loose
      // one holds their isotopes alone.
      const std::set<double> strict = Reached(symbol, true);
      const std::set<double> loose = Reached(symbol, false);
      const auto measured = [&](const IsotopeRef& isotope) {
        return In_.TuneSpectrum->At(isotope.MassNumber).has_value();
      };
      // Points into the local copy `isotopes`, so it is good for this pass of the loop; the point
      // kept at the end is a copy.
      const IsotopeRef* chosen = nullptr;
      for (const IsotopeRef& isotope : isotopes) {
        if (measured(isotope) && strict.count(isotope.MassNumber) == 0 && plasma.count(isotope.MassNumber) == 0) {
          chosen = &isotope;
          break;
        }
      }
      // The second pass accepts overlap with plasma ions, oxides, hydroxides and doubly charged
      // ions, but still refuses a mass where another tune element has an isotope.
      if (chosen == nullptr) {
        for (const IsotopeRef& isotope : isotopes) {
          if (measured(isotope) && loose.count(isotope.MassNumber) == 0) {
            chosen = &isotope;
            Result_.Warnings.push_back("every measured isotope of " + symbol +
                                       " shares its mass with an ion the tune or the plasma forms; " + isotope.Label() +
                                       " is taken, free of the tune's other isotopes");
            break;
          }
        }
      }
      if (chosen == nullptr) {
        Result_.Warnings.push_back("no measured isotope of " + symbol +
                                   " is free of the tune's other isotopes: no sensitivity from it");
        continue;
      }
      const std::optional<Net> net = NetAt(chosen->MassNumber, chosen->Label());
      // With net 800 cps and an error of 10 the isotope passes, as 800 is above 30. With net 25
      // and the same error it is refused, since noise alone could come near that.
      if (!net || !(net->Cps > kCountingErrors * net->Error) || !(net->Cps > 0.0)) {
        Result_.Warnings.push_back(chosen->Label() +
                                   " of the tune does not stand above the blank: no sensitivity "
                                   "from " +
                                   symbol);
        continue;
      }
      // The model's own signal of the isotope at the bundled sensitivity,
      // scaled to what was measured.
      Sample sample;
      const SignalModel model = ModelOf(symbol, false, sample);
      const double predicted = model.AnalyteCps({symbol, chosen->Mass, chosen->Abundance});
      const double bundled = In_.Data->Of(In_.Kind).Response.At(chosen->Mass);
      if (!(predicted > 0.0)) continue;
      // Takes the signal to be proportional to the response. With 50000 cps predicted from a
      // bundled 1000 cps per ug/L and 40000 measured, the instrument's own response is
      // 40000/50000*1000 = 800.
      points.push_back({*chosen, net->Cps / predicted * bundled});
    }
    // The response curve is built in rising mass, while the loop above ran in the order of the
    // symbols.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first.Mass < b.first.Mass; });
    for (const auto& [isotope, cps] : points) {
      const double mz = RoundedDecimals(isotope.Mass, 3);
      // Keeps the curve strictly rising after rounding. An isotope that rounds to the mass of the
      // point before it gets neither a sensitivity nor a reference, so no ion ratio is measured
      // for its element.
      if (!Result_.Profile.Response.Points.empty() && !(mz > Result_.Profile.Response.Points.back().Mz)) continue;
      const double figure = RoundedSignificant(cps, kProfileDigits);
      Result_.Profile.Response.Points.push_back({mz, figure});
      Result_.Sensitivity.push_back({isotope.MassNumber, isotope.Label(), figure});
      // The later steps compare with this same isotope, which need not be the element's most
      // abundant one.
      References_[isotope.Symbol] = isotope;
    }
  }

  // The abundance starts at 1 because it is built up as a product over the atoms.
  struct MainIon {
    int MassNumber = 0;
    double Mass = 0.0;
    double Abundance = 1.0;
  };
  // A species' main ion: each atom its element's most abundant isotope.
  std::optional<MainIon> MainIonOf(const BlankSpecies& species) const {
    MainIon ion;
    for (const auto& [symbol, count] : species.Atoms) {
      const std::optional<IsotopeRef> main = MainIsotope(symbol);
      if (!main) return std::nullopt;
      // Masses add and abundances multiply, once for each atom. Atoms of 40 and 16 with abundances
      // 0.996 and 0.998 give mass number 56 and abundance 0.994.
      ion.MassNumber += main->MassNumber * count;
      ion.Mass += main->Mass * count;
      ion.Abundance *= std::pow(main->Abundance, count);
    }
    return ion;
  }

  // Works in two passes: the first groups the species by the mass of their main ion, the second
  // turns each reading into levels. The grouping must be complete first, since a share depends on
  // every species at that mass.
  void MeasureBlank() {
    // The response measured from the tune, not the bundled one, turns count rates into
    // concentrations here.
    const Sensitivity& response = Calibrated_->Of(In_.Kind).Response;
    // Species whose main ions share a mass share its reading, in the
    // proportion of their levels in the blank in use.
    std::map<int, std::vector<std::pair<const BlankSpecies*, MainIon>>> byMass;
    std::vector<std::string> missing;
    for (const BlankSpecies& species : In_.PlasmaBlank->Species) {
      const std::optional<MainIon> ion = MainIonOf(species);
      if (!ion) continue;
      if (!In_.BlankSpectrum->At(ion->MassNumber)) {
        missing.push_back(species.Species + " (m/z " + std::to_string(ion->MassNumber) + ")");
        continue;
      }
      byMass[ion->MassNumber].push_back({&species, *ion});
    }
    if (!missing.empty()) {
      std::string list;
      for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
      Result_.Warnings.push_back("the blank has no reading at the main ion of " + list +
                                 ": the profile leaves their levels to the bundled estimates");
    }
    for (const BlankSpecies& species : In_.PlasmaBlank->Species) {
      const std::optional<MainIon> ion = MainIonOf(species);
      // A mass absent from the groups had no reading and was reported above, so the reading can be
      // dereferenced below without another test.
      if (!ion || byMass.count(ion->MassNumber) == 0) continue;
      const auto& sharing = byMass.at(ion->MassNumber);
      // A reading below the dark noise becomes a level of 0 instead of a negative one.
      const double cps = std::max(*In_.BlankSpectrum->At(ion->MassNumber) - DarkNoise_, 0.0);
      double share = 1.0;
      if (sharing.size() > 1) {
        double whole = 0.0;
        for (const auto& [other, otherIon] : sharing) {
          whole += other->EquivalentUgPerL * otherIon.Abundance * response.At(otherIon.Mass);
        }
        const double own = species.EquivalentUgPerL * ion->Abundance * response.At(ion->Mass);
        // If the bundled levels would give 300 and 100 cps at one mass, a reading of 800 is split
        // into 600 and 200. Where they predict no signal at all, the species share equally.
        share = whole > 0.0 ? own / whole : 1.0 / static_cast<double>(sharing.size());
        // Just the first species of a group warns, which gives one warning for each shared mass.
        // Comparing addresses works because both loops walk the same species list by reference.
        if (sharing.front().first == &species) {
          std::string names;
          for (const auto& [other, otherIon] : sharing) names += (names.empty() ? "" : " and ") + other->Species;
          Result_.Warnings.push_back(names + " share m/z " + std::to_string(ion->MassNumber) +
                                     ": its reading is split between them as the bundled levels are");
        }
      }
      // Undoes the isotope abundance and the response: 600 cps at an abundance of 0.5 and 1200 cps
      // per ug/L is a level of 1 ug/L.
      const double level = RoundedSignificant(cps * share / (ion->Abundance * response.At(ion->Mass)), kProfileDigits);
      Result_.BlankLevels.push_back(
          {species.Species, ion->MassNumber, RoundedSignificant(cps * share, kProfileDigits), level});
      Result_.Profile.PlasmaBlank.Species.push_back({species.Species, species.Atoms, species.MainIon, level});
    }
  }

  // The ratio of an ion of a tune element to the element's reference
  // isotope, measured over what the model predicts of each at a ratio of 1.
  std::optional<double> MeasuredRatio(const std::string& symbol, const Ion& ion, double mz, const std::string& what,
                                      Sample& sample) {
    // The caller must have set the ratio in question to 1 in the sample, as the prediction is used
    // as the signal at that ratio. The ion's class must be set too, since its name is read below.
    const auto reference = References_.find(symbol);
    if (reference == References_.end()) {
      Result_.Warnings.push_back("no sensitivity of " + symbol + ": no " + what);
      return std::nullopt;
    }
    // Only isotopes of the tune's other elements rule the mass out here; their oxides and doubly
    // charged ions do not.
    std::set<double> reached = Reached(symbol, false);
    if (reached.count(mz) != 0) {
      Result_.Warnings.push_back("m/z " + MzFigure(mz) + " holds an isotope of another element of the tune: no " +
                                 what);
      return std::nullopt;
    }
    const std::optional<Net> net = NetAt(mz, std::string(ion.Class->Name));
    if (!net) {
      Result_.Warnings.push_back("the tune has no reading at m/z " + MzFigure(mz) + ": no " + what);
      return std::nullopt;
    }
    const std::optional<Net> base = NetAt(reference->second.MassNumber, reference->second.Label());
    const SignalModel model = ModelOf(symbol, true, sample);
    const double predicted = model.Predict(ion).Cps;
    const double referencePredicted = model.AnalyteCps({symbol, reference->second.Mass, reference->second.Abundance});
    if (!base || !(base->Cps > 0.0) || !(predicted > 0.0) || !(referencePredicted > 0.0)) return std::nullopt;
    // Dividing by the reference's own measured over predicted signal cancels a factor common to
    // both ions. An ion at 200 cps against 10000 predicted gives 0.02, a reference at 45000
    // against 50000 gives 0.9, and the ratio is 0.02222. A net signal below 0 yields a ratio of 0,
    // not a missing one.
    return RoundedSignificant(std::max(net->Cps, 0.0) / predicted / (base->Cps / referencePredicted), kProfileDigits);
  }

  // Reads CeO+ at the sum of the two main isotopes, 140 + 16 = 156. A tune that also holds Gd has
  // 156Gd there, and MeasuredRatio then gives no ratio.
  void MeasureOxide() {
    if (Tune_.count("Ce") == 0) {
      Result_.Warnings.push_back("the tune holds no Ce: CeO+/Ce+ stays the bundled estimate");
      return;
    }
    const std::optional<IsotopeRef> cerium = MainIsotope("Ce");
    const std::optional<IsotopeRef> oxygen = MainIsotope("O");
    if (!cerium || !oxygen) return;
    Ion ion;
    ion.Atoms = {{"Ce", cerium->MassNumber}, {"O", oxygen->MassNumber}};
    ion.Mass = cerium->Mass + oxygen->Mass;
    ion.Abundance = cerium->Abundance * oxygen->Abundance;
    ion.Class = ClassNamed("oxide");
    Sample sample;
    // A ratio of 1 makes the model predict the signal as if the ratio were whole, which
    // MeasuredRatio relies on.
    sample.Tune.Oxide["Ce"] = 1.0;
    Result_.Profile.CeO = MeasuredRatio("Ce", ion, cerium->MassNumber + oxygen->MassNumber, "CeO+/Ce+", sample);
  }

  // Reads Ba++ at half the mass number of the main isotope, 138/2 = 69, so a tune with Ga, which
  // has 69Ga, gives no ratio.
  void MeasureDoublyCharged() {
    if (Tune_.count("Ba") == 0) {
      Result_.Warnings.push_back("the tune holds no Ba: Ba++/Ba+ stays the bundled estimate");
      return;
    }
    const std::optional<IsotopeRef> barium = MainIsotope("Ba");
    if (!barium) return;
    Ion ion;
    ion.Atoms = {{"Ba", barium->MassNumber}};
    ion.Charge = 2;
    // The full mass of the atom: the charge is given apart, and just the m/z handed to
    // MeasuredRatio is halved.
    ion.Mass = barium->Mass;
    ion.Abundance = barium->Abundance;
    ion.Class = ClassNamed("doubly charged");
    Sample sample;
    sample.Tune.DoublyCharged["Ba"] = 1.0;
    Result_.Profile.Ba2 = MeasuredRatio("Ba", ion, barium->MassNumber / 2.0, "Ba++/Ba+", sample);
  }

  // Chooses the strongest reference peak whose neighbours are measured and free of other ions,
  // then takes the signal left on each side over the peak's own.
  void MeasureAbundanceSensitivity() {
    // Every ion of the tune, of every element, but the peak's own hydride
    // on its M+1 side, which the model takes off.
    const std::set<double> reached = Reached("", true, true);
    const IsotopeRef* best = nullptr;
    double strongest = 0.0;
    for (const auto& [symbol, isotope] : References_) {
      // The empty name skips no element, so the peak's own lighter isotopes block this side too:
      // 208Pb is refused because of 207Pb.
      if (reached.count(isotope.MassNumber - 1.0) != 0) continue;
      std::set<double> others = Reached(symbol, true, true);
      // The M+1 side is tested against the other elements' ions and against the element's other
      // isotopes and their hydrides. The chosen isotope's own hydride is let through, because its
      // predicted signal is subtracted below.
      for (const IsotopeRef& own : IsotopesOf(symbol)) {
        if (own.MassNumber != isotope.MassNumber) {
          for (double shifted : {own.MassNumber + 0.0, own.MassNumber + 1.0}) others.insert(shifted);
        }
      }
      if (others.count(isotope.MassNumber + 1.0) != 0) continue;
      const std::optional<double> peak = In_.TuneSpectrum->At(isotope.MassNumber);
      // The peaks are compared by their gross reading. As `strongest` starts at 0, a peak without
      // signal is not chosen, and of equal peaks the first by symbol stays.
      if (peak && *peak > strongest && In_.TuneSpectrum->At(isotope.MassNumber - 1.0) &&
          In_.TuneSpectrum->At(isotope.MassNumber + 1.0)) {
        strongest = *peak;
        // Points into References_, which does not change after the sensitivity step.
        best = &isotope;
      }
    }
    if (best == nullptr) {
      Result_.Warnings.push_back(
          "no peak of the tune has both neighbours measured and free of the tune's ions: "
          "no abundance sensitivity");
      return;
    }
    const std::optional<Net> peak = NetAt(best->MassNumber, best->Label());
    if (!peak || !(peak->Cps > 0.0)) return;
    AbundanceSensitivityReading reading{best->Label(), std::nullopt, std::nullopt};
    Sample sample;
    const SignalModel model = ModelOf(best->Symbol, true, sample);
    Ion hydride;
    hydride.Atoms = {{best->Symbol, best->MassNumber}, {"H", 1}};
    const std::optional<IsotopeRef> hydrogen = MainIsotope("H");
    // Without hydrogen in the elements data, a mass of 1 and an abundance of 1 stand in.
    hydride.Mass = best->Mass + (hydrogen ? hydrogen->Mass : 1.0);
    hydride.Abundance = best->Abundance * (hydrogen ? hydrogen->Abundance : 1.0);
    hydride.Class = ClassNamed("hydride");
    const double hydridePredicted = model.Predict(hydride).Cps;
    for (const bool low : {true, false}) {
      const double mz = best->MassNumber + (low ? -1.0 : 1.0);
      const std::optional<Net> side = NetAt(mz, best->Label() + (low ? " M-1" : " M+1"));
      if (!side) continue;
      // With 150 cps net at M+1, 50 of them predicted as hydride, 100 remain; over a peak of
      // 1000000 cps that is 0.0001. Nothing is subtracted at M-1, where the peak's hydride does
      // not fall.
      const double level = side->Cps - (low ? 0.0 : hydridePredicted);
      // The error is that of the side's reading alone; the predicted hydride and the peak add none
      // to it.
      if (level > kCountingErrors * side->Error) {
        (low ? reading.Low : reading.High) = RoundedSignificant(level / peak->Cps, kProfileDigits);
      } else {
        Result_.Warnings.push_back("m/z " + MzFigure(mz) + " beside " + best->Label() +
                                   (low ? std::string(" stands within its counting error")
                                        : std::string(" stands within its counting error and the peak's own hydride "
                                                      "as the model predicts it")) +
                                   ": that side's abundance sensitivity is not measured");
      }
    }
    // The profile gets the two ratios for the written file, and the result keeps them together
    // with the name of the peak for the document.
    Result_.Profile.AbundanceSensitivityLow = reading.Low;
    Result_.Profile.AbundanceSensitivityHigh = reading.High;
    Result_.AbundanceSensitivity = reading;
  }

  const CalibrationInput& In_;
  std::map<std::string, std::vector<IsotopeRef>> Isotopes_;
  // First the sum of mass times percent, then the sum of the percents; needed just to work out
  // Weights_.
  std::map<std::string, std::pair<double, double>> Sums_;
  std::map<std::string, double> Weights_;
  std::map<std::string, double> Tune_;            // ug/L by symbol
  // Holds fewer symbols than the tune where an element gave no sensitivity, so look it up with
  // find.
  std::map<std::string, IsotopeRef> References_;  // the isotope each sensitivity is of
  double CountingTime_ = 1.0;
  double DarkNoise_ = 0.0;
  // Null until MeasureSensitivity has succeeded.
  std::unique_ptr<SignalData> Calibrated_;
  Calibration Result_;
};

}  // namespace

// A spectrum is copied point by point; any other kind of measurement is reduced to the mean of
// each channel over its rows, with a warning if there is more than one row.
MeasuredSpectrum SpectrumOf(const Measurement& measurement, std::vector<std::string>& warnings) {
  MeasuredSpectrum spectrum{measurement.Name, {}};
  if (measurement.Kind == MeasurementKind::kSpectrum) {
    for (const SpectrumPoint& point : measurement.Points) spectrum.Readings.push_back({point.Mz, point.Cps});
    return spectrum;
  }
  const std::vector<const MeasuredChannel*> channels = measurement.ReadChannels();
  if (measurement.TimeResolved && measurement.Rows.size() > 1) {
    warnings.push_back(measurement.Name + " is a time-resolved run: each channel is the mean of its " +
                       std::to_string(measurement.Rows.size()) + " time slices");
  } else if (measurement.Rows.size() > 1) {
    warnings.push_back(measurement.Name + " holds " + std::to_string(measurement.Rows.size()) +
                       " rows: each channel is their mean");
  }
  for (std::size_t i = 0; i < channels.size(); ++i) {
    // Channels without a mass are passed over inside the loop, so that `i` still matches the
    // column in the rows.
    if (channels[i]->Mz <= 0) continue;
    double sum = 0.0;
    std::size_t count = 0;
    for (const std::vector<double>& row : measurement.Rows) {
      // Cells missing from a short row or not finite are left out of both sum and count: 100, NaN
      // and 200 give a mean of 150. A channel with no usable cell gets no reading, not a 0.
      if (i < row.size() && std::isfinite(row[i])) {
        sum += row[i];
        ++count;
      }
    }
    if (count > 0)
      spectrum.Readings.push_back({static_cast<double>(channels[i]->Mz), sum / static_cast<double>(count)});
  }
  return spectrum;
}

// Several readings may fall within the half width of a mass, and the highest of them stands for
// the peak. Empty if there is none.
std::optional<double> MeasuredSpectrum::At(double mz) const {
  std::optional<double> found;
  for (const MassReading& reading : Readings) {
    // Written as a negation so that NaN is dropped along with infinite and oversized rates, of
    // either sign.
    if (!(std::fabs(reading.Cps) < kMostCountRate)) continue;
    if (std::fabs(reading.Mz - mz) <= kReadingHalfWidth && (!found || reading.Cps > *found)) found = reading.Cps;
  }
  return found;
}

// Reads the table of concentrations and stops at the first bad record, naming where it stands. The
// length is tested before any parsing is done.
Outcome<std::vector<TuneValue>> ParseTuneValues(std::string_view text, std::string_view name) {
  if (text.size() > kLongestProfile) {
    return BadArgument(std::string(name) + ": longer than any table of tune values (1 MiB); it is not read");
  }
  Outcome<TableFile> table = ParseTable(text, name, {"element", "value_ug_per_l"});
  if (!table) return table.Failure();
  // Columns are found by their header names, so their order in the table does not matter.
  const std::size_t element = *table->ColumnOf("element");
  const std::size_t value = *table->ColumnOf("value_ug_per_l");
  std::vector<TuneValue> values;
  for (const TableRecord& record : table->Records) {
    Outcome<Element> found = FindElement(record.Fields[element]);
    if (!found) return BadArgument(table->Where(record) + found.Failure().Message);
    // Compared by atomic number, not by the text of the field. A repeat is refused, as the
    // calibrator's map by symbol could keep just one of the two values.
    if (std::any_of(values.begin(), values.end(), [&](const TuneValue& v) { return v.Of.Number == found->Number; })) {
      return BadArgument(table->Where(record) + found->Symbol + " is listed twice");
    }
    Outcome<std::optional<double>> number = NumberField(*table, record, value);
    if (!number) return number.Failure();
    // The negated comparison refuses NaN as well as 0 and negative values.
    if (!(**number > 0.0) || **number > kLargestUgPerL) {
      return BadArgument(table->Where(record) + "the concentration of " + found->Symbol +
                         " is not above 0 and within 1e12 ug/L");
    }
    values.push_back({*found, **number});
  }
  // A table with a header but no records parses without error, so it has to be refused here.
  if (values.empty()) return BadArgument(std::string(name) + ": no element of the tune");
  return values;
}

// Tests the pointers before the calibrator is made, because its constructor already dereferences
// the elements and the signal data.
Outcome<Calibration> Calibrate(const CalibrationInput& input) {
  if (input.Elements == nullptr || input.Data == nullptr || input.PlasmaBlank == nullptr ||
      input.BlankSpectrum == nullptr || input.TuneSpectrum == nullptr) {
    return BadArgument("calibrating needs a blank and a tune measurement");
  }
  return Calibrator(input).Run();
}

// Writes one CSV row for each figure that was measured. A quantity without a figure gets no row,
// which is different from a measured 0, written as a row of its own.
std::string ProfileText(const Calibration& calibration, std::string_view blankName, std::string_view tuneName) {
  const InstrumentProfile& profile = calibration.Profile;
  std::string text;
  text += "# Instrument profile: what a measured blank and tune say of one instrument, in place of the\n";
  text += "# bundled estimates of the predicted signal (kalvo calibrate; use it with --profile FILE).\n";
  text += "# blank: " + std::string(blankName) + "\n";
  text += "# tune: " + std::string(tuneName) + "\n";
  text += "# blank_bec_ug_per_l: each plasma species as the concentration of a monoisotopic, fully ionised\n";
  text += "# element of its mass that gives the same signal, as data/signal/blank-*.csv; a species left out\n";
  text += "# keeps the bundled level.  sensitivity_cps_per_ug_per_l: at the isotope's mass, as\n";
  text += "# data/signal/sensitivity-*.csv.  abundance_sensitivity: the signal at M-1 (low) and M+1 (high)\n";
  text += "# of a peak over the peak's.  oxide_ratio and doubly_charged_ratio: as the model takes them\n";
  text += "# (--tune CeO/Ce=, Ba++/Ba+=): ions formed, each then passing as an atom of its mass.\n";
  text += "quantity,key,value\n";
  // This quantity has no key, but both commas stay so that the row keeps its three columns.
  text += std::string("instrument,,") + InstrumentName(profile.Kind) + "\n";
  if (profile.CeO) text += "oxide_ratio,CeO+/Ce+," + ProfileFigure(*profile.CeO) + "\n";
  if (profile.Ba2) text += "doubly_charged_ratio,Ba++/Ba+," + ProfileFigure(*profile.Ba2) + "\n";
  for (const BlankSpecies& species : profile.PlasmaBlank.Species) {
    text += "blank_bec_ug_per_l," + species.Species + "," + ProfileFigure(species.EquivalentUgPerL) + "\n";
  }
  // The points come in rising mass, as MeasureSensitivity left them.
  for (const SensitivityPoint& point : profile.Response.Points) {
    text += "sensitivity_cps_per_ug_per_l," + MzFigure(point.Mz) + "," + ProfileFigure(point.CpsPerUgPerL) + "\n";
  }
  if (profile.AbundanceSensitivityLow) {
    text += "abundance_sensitivity,low," + ProfileFigure(*profile.AbundanceSensitivityLow) + "\n";
  }
  if (profile.AbundanceSensitivityHigh) {
    text += "abundance_sensitivity,high," + ProfileFigure(*profile.AbundanceSensitivityHigh) + "\n";
  }
  return text;
}

// Carries the complete profile text as one string and the same figures again as separate fields,
// so that a reader of the document need not parse the CSV. The outcome is the writer's own.
Outcome<std::string> CalibrationDocument(const Calibration& calibration, const std::string& profileText) {
  JsonWriter json;
  json.BeginObject();
  json.Key("profile").String(profileText);
  json.Key("instrument").String(InstrumentName(calibration.Profile.Kind));
  json.Key("blank_levels").BeginArray();
  for (const BlankLevel& level : calibration.BlankLevels) {
    json.BeginObject(JsonWriter::Layout::kOneLine)
        .Key("species")
        .String(level.Species)
        .Key("mz")
        .Integer(level.Mz)
        .Key("cps")
        .Number(level.Cps)
        .Key("bec_ug_per_l")
        .Number(level.UgPerL)
        .EndObject();
  }
  json.EndArray();
  // The key is written whether or not the ratio was measured.
  json.Key("oxide_ratio").OptionalNumber(calibration.Profile.CeO);
  json.Key("doubly_charged_ratio").OptionalNumber(calibration.Profile.Ba2);
  json.Key("sensitivity").BeginArray();
  for (const SensitivityReading& point : calibration.Sensitivity) {
    json.BeginObject(JsonWriter::Layout::kOneLine)
        .Key("mz")
        .Integer(point.Mz)
        .Key("isotope")
        .String(point.Isotope)
        .Key("cps_per_ug_per_l")
        .Number(point.CpsPerUgPerL)
        .EndObject();
  }
  json.EndArray();
  // Null means that no peak was usable. A usable peak whose sides both stayed within their
  // counting errors still gives an object, with its name and two empty values.
  if (calibration.AbundanceSensitivity) {
    json.Key("abundance_sensitivity").BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("peak").String(calibration.AbundanceSensitivity->Peak);
    json.Key("low").OptionalNumber(calibration.AbundanceSensitivity->Low);
    json.Key("high").OptionalNumber(calibration.AbundanceSensitivity->High);
    json.EndObject();
  } else {
    json.Key("abundance_sensitivity").Null();
  }
  json.Key("warnings").BeginArray();
  // These are the calibration's own warnings, in the order of its steps. Those of SpectrumOf go to
  // the list its caller passes in.
  for (const std::string& warning : calibration.Warnings) json.String(warning);
  json.EndArray();
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
