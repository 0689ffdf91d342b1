#include "analysis/explaining/explain_answer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "analysis/explaining/nnls.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/character_classes.hpp"

namespace kalvo::analysis {
namespace {

// The root of the sum of squares: glibc's hypot is a newer symbol than the
// wheels' manylinux tag allows, and its care for overflow is not needed
// for uncertainties.
double Quadrature(double a, double b) { return std::sqrt(a * a + b * b); }

// What a fit of one measurement gives.
struct Fit {
  MeasuredIntensities Intensities;
  std::vector<IonColumn> Columns;
  std::vector<double> X;
  std::vector<double> Sigma;
  std::vector<MassAnswer> Masses;
};

std::string Sig(double value, int digits) { return ShortestNumber(RoundedSignificant(value, digits)); }
std::string Percent(double share) { return Sig(100.0 * share, 2) + " %"; }

struct InternalStandard {
  IsotopeName Isotope;
  double UgPerG = 0.0;
};

Outcome<InternalStandard> ParseInternalStandard(std::string_view text) {
  const std::size_t equals = text.find('=');
  const std::string form = "internal standard: " + Quoted(text) + " is not of the form 29Si=230460ug/g";
  if (equals == std::string_view::npos) return BadArgument(form);
  Outcome<IsotopeName> isotope = RequireIsotopeName(Trimmed(text.substr(0, equals)));
  if (!isotope) return BadArgument("internal standard: " + isotope.Failure().Message);
  std::string amount(Trimmed(text.substr(equals + 1)));
  std::size_t digits = 0;
  while (digits < amount.size() && (IsDigit(amount[digits]) || amount[digits] == '.' || amount[digits] == 'e' ||
                                    amount[digits] == 'E' || amount[digits] == '+' || amount[digits] == '-')) {
    ++digits;
  }
  // "1e5ug/g": an 'e' before a unit's letters belongs to the number only
  // with a digit after it.
  const std::optional<double> value = ParseNumber(amount.substr(0, digits));
  const std::string unit = LowerAscii(Trimmed(std::string_view(amount).substr(digits)));
  static const std::map<std::string, double> kUnits = {{"ug/g", 1.0}, {"\xC2\xB5g/g", 1.0}, {"mg/kg", 1.0},
                                                       {"ppm", 1.0},  {"mg/g", 1e3},        {"%", 1e4},
                                                       {"wt%", 1e4},  {"g/g", 1e6}};
  const auto factor = kUnits.find(unit);
  if (!value || factor == kUnits.end()) return BadArgument(form + " (units: ug/g, mg/kg, ppm, mg/g, %)");
  if (!(*value > 0.0)) return BadArgument("internal standard: the content is not above 0");
  return InternalStandard{*isotope, *value * factor->second};
}

Outcome<std::vector<Element>> ParseCandidates(std::string_view text) {
  std::vector<Element> elements;
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "candidates");
  if (!entries) return entries.Failure();
  for (std::string_view entry : *entries) {
    Outcome<Element> element = FindElement(entry);
    if (!element) return BadArgument("candidates: " + element.Failure().Message);
    if (std::none_of(elements.begin(), elements.end(), [&](const Element& e) { return e.Number == element->Number; })) {
      elements.push_back(*element);
    }
  }
  return elements;
}

std::set<int> MassesOf(const MeasuredIntensities& intensities) {
  std::set<int> masses;
  for (const MassIntensity& mass : intensities.Masses) masses.insert(mass.Mz);
  return masses;
}

bool HasIsotopeOn(const ColumnSetting& setting, const Element& element, const std::set<int>& masses) {
  for (const IsotopeFacts& isotope : setting.Elements->IsotopesOf(element)) {
    if (isotope.AbundancePercent > 0.0 && masses.count(isotope.MassNumber) != 0) return true;
  }
  return false;
}

bool IsPlasmaElement(const ColumnSetting& setting, const std::string& symbol) {
  for (const BlankSpecies& species : setting.PlasmaBlank->Species) {
    if (species.Atoms.count(symbol) != 0) return true;
  }
  return false;
}

// Fits one measurement's intensities with the columns of `elements` and,
// where no blank was taken off, of the plasma's species.
Fit FitIntensities(MeasuredIntensities intensities, const std::vector<Element>& elements, bool plasma,
                   const ColumnSetting& setting) {
  Fit fit;
  fit.Intensities = std::move(intensities);
  const std::set<int> masses = MassesOf(fit.Intensities);
  for (const Element& element : elements) fit.Columns.push_back(ElementColumn(setting, element, masses));
  if (plasma) {
    for (const BlankSpecies& species : setting.PlasmaBlank->Species) {
      IonColumn column = PlasmaColumn(setting, species, masses);
      if (!column.Entries.empty()) fit.Columns.push_back(std::move(column));
    }
  }
  const std::vector<MassIntensity>& rows = fit.Intensities.Masses;
  std::map<int, std::size_t> rowOf;
  for (std::size_t r = 0; r < rows.size(); ++r) rowOf[rows[r].Mz] = r;
  DenseMatrix a{rows.size(), fit.Columns.size(), std::vector<double>(rows.size() * fit.Columns.size(), 0.0)};
  for (std::size_t j = 0; j < fit.Columns.size(); ++j) {
    for (const ColumnEntry& entry : fit.Columns[j].Entries)
      a.At(rowOf.at(entry.Mz), j) += entry.Cps / rows[rowOf.at(entry.Mz)].Sigma;
  }
  std::vector<double> b(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) b[r] = rows[r].Cps / rows[r].Sigma;
  const NnlsSolution solution = SolveNnls(a, b);
  fit.X = solution.X;
  fit.Sigma = solution.Sigma;
  // The fit's own scatter, where it exceeds the counting errors, widens
  // every uncertainty by its ratio.
  std::size_t free = 0;
  for (bool passive : solution.Passive) free += passive ? 1 : 0;
  if (rows.size() > free) {
    const double chi2 = solution.ResidualNorm * solution.ResidualNorm / static_cast<double>(rows.size() - free);
    if (chi2 > 1.0) {
      for (double& sigma : fit.Sigma) sigma *= std::sqrt(chi2);
    }
  }
  for (const MassIntensity& row : rows) {
    MassAnswer mass;
    mass.Mz = row.Mz;
    mass.Channel = row.Channel;
    mass.Measured = row.Cps;
    mass.Sigma = row.Sigma;
    fit.Masses.push_back(std::move(mass));
  }
  for (std::size_t j = 0; j < fit.Columns.size(); ++j) {
    if (!(fit.X[j] > 0.0)) continue;
    for (const ColumnEntry& entry : fit.Columns[j].Entries) {
      MassAnswer& mass = fit.Masses[rowOf.at(entry.Mz)];
      mass.Contributors.push_back({entry.Ion, entry.Class, fit.Columns[j].Source, fit.X[j] * entry.Cps, 0.0});
      mass.Explained += fit.X[j] * entry.Cps;
    }
  }
  for (MassAnswer& mass : fit.Masses) {
    mass.Residual = mass.Measured - mass.Explained;
    // What is left of the arithmetic alone is no residual.
    if (std::fabs(mass.Residual) <= 1e-9 * std::max(std::fabs(mass.Measured), std::fabs(mass.Explained))) {
      mass.Residual = 0.0;
    }
    for (MassContributor& contributor : mass.Contributors) {
      contributor.Share = mass.Explained > 0.0 ? contributor.Cps / mass.Explained : 0.0;
    }
    std::stable_sort(mass.Contributors.begin(), mass.Contributors.end(),
                     [](const MassContributor& x, const MassContributor& y) { return x.Cps > y.Cps; });
  }
  return fit;
}

std::optional<std::size_t> ColumnOf(const Fit& fit, const std::string& symbol) {
  for (std::size_t j = 0; j < fit.Columns.size(); ++j) {
    if (!fit.Columns[j].Plasma && fit.Columns[j].Source == symbol) return j;
  }
  return std::nullopt;
}

// The own isotope's share of a mass's signal for an element.
double OwnShare(const MassAnswer& mass, const std::string& symbol) {
  double share = 0.0;
  for (const MassContributor& c : mass.Contributors) {
    if (c.Source == symbol && c.Class == "isotope") share += c.Share;
  }
  return share;
}

const MassAnswer* MassAt(const Fit& fit, int mz) {
  for (const MassAnswer& mass : fit.Masses) {
    if (mass.Mz == mz) return &mass;
  }
  return nullptr;
}

// The masses that quantify an element: its isotopes on measured masses
// where its own isotope makes at least kFreeShare of the signal.
std::vector<const MassAnswer*> QuantifyingMasses(const Fit& fit, const IonColumn& column) {
  std::vector<const MassAnswer*> masses;
  for (const ColumnEntry& entry : column.Entries) {
    if (entry.Class != "isotope") continue;
    const MassAnswer* mass = MassAt(fit, entry.Mz);
    if (mass != nullptr && OwnShare(*mass, column.Source) >= kFreeShare) masses.push_back(mass);
  }
  return masses;
}

Outcome<Fit> FitMeasurement(const Measurement& measurement, const ExplainQuestion& question,
                            const std::vector<Element>& elements, const ColumnSetting& setting,
                            const IntensityQuestion& windows) {
  Outcome<MeasuredIntensities> intensities = IntensitiesOf(measurement, windows);
  if (!intensities) return intensities.Failure();
  const bool plasma = !(measurement.TimeResolved) && question.Blank == nullptr;
  return FitIntensities(std::move(*intensities), elements, plasma, setting);
}

}  // namespace

std::map<int, double> ModelIntensities(const ColumnSetting& setting, const std::map<std::string, double>& ugPerL,
                                       double plasmaScale, const std::set<int>& masses) {
  std::map<int, double> out;
  for (int mz : masses) out[mz] = 0.0;
  for (const auto& [symbol, amount] : ugPerL) {
    const std::optional<Element> element = ElementOfSymbol(symbol);
    if (!element) continue;
    for (const ColumnEntry& entry : ElementColumn(setting, *element, masses).Entries)
      out[entry.Mz] += amount * entry.Cps;
  }
  if (plasmaScale > 0.0) {
    for (const BlankSpecies& species : setting.PlasmaBlank->Species) {
      for (const ColumnEntry& entry : PlasmaColumn(setting, species, masses).Entries)
        out[entry.Mz] += plasmaScale * entry.Cps;
    }
  }
  return out;
}

Outcome<ExplainAnswer> Explain(const ExplainQuestion& question, const ColumnSetting& setting) {
  if (question.Sample == nullptr) return BadArgument("no sample measurement read yet (role SAMPLE)");
  const Measurement& sample = *question.Sample;
  ExplainAnswer answer;
  answer.Sample = sample.Name;
  answer.TimeUnit = sample.TimeResolved ? sample.TimeUnit : "";
  if (question.Blank != nullptr) answer.Blank = question.Blank->Name;

  IntensityQuestion windows;
  windows.Blank = question.Blank;
  windows.CountingTime = setting.Data->Constants().CountingTime;
  if (!question.SignalTime.empty()) {
    Outcome<std::vector<TimeWindow>> signal = ParseTimeWindows(question.SignalTime, "signal time");
    if (!signal) return signal.Failure();
    if (signal->size() != 1)
      return BadArgument("signal time: one window FROM:TO, not " + std::to_string(signal->size()));
    windows.Signal = signal->front();
  }
  if (!question.BlankTime.empty()) {
    Outcome<std::vector<TimeWindow>> blank = ParseTimeWindows(question.BlankTime, "blank time");
    if (!blank) return blank.Failure();
    windows.BlankWindows = *blank;
  }
  if (!sample.TimeResolved && (windows.Signal || !windows.BlankWindows.empty())) {
    answer.Warnings.push_back(sample.Name + " is not time-resolved: its time windows are passed over");
  }
  std::optional<InternalStandard> internal;
  if (!question.InternalStandard.empty()) {
    Outcome<InternalStandard> parsed = ParseInternalStandard(question.InternalStandard);
    if (!parsed) return parsed.Failure();
    internal = *parsed;
  }
  const bool calibrated = !question.StandardMaterial.empty();
  if (calibrated && question.Standard == nullptr)
    return BadArgument("a standard material is named but no standard measurement read (role STANDARD)");
  if (calibrated && question.References == nullptr)
    return BadArgument("a standard material is named but no reference values set");

  Outcome<MeasuredIntensities> measured = IntensitiesOf(sample, windows);
  if (!measured) return measured.Failure();
  const std::set<int> masses = MassesOf(*measured);
  std::vector<Element> elements;
  if (!question.Candidates.empty()) {
    Outcome<std::vector<Element>> named = ParseCandidates(question.Candidates);
    if (!named) return named.Failure();
    for (const Element& element : *named) {
      if (HasIsotopeOn(setting, element, masses)) {
        elements.push_back(element);
      } else {
        answer.Flags.push_back(
            {"not quantifiable", 0, element.Symbol, element.Symbol + ": none of its isotopes was measured"});
      }
    }
  } else {
    for (std::uint16_t number = 1; number <= ElementCount(); ++number) {
      const std::optional<Element> element = ElementOfNumber(number);
      if (element && !IsPlasmaElement(setting, element->Symbol) && HasIsotopeOn(setting, *element, masses)) {
        elements.push_back(*element);
      }
    }
  }
  if (internal && masses.count(internal->Isotope.MassNumber) == 0) {
    return BadArgument("internal standard: " + internal->Isotope.Label() + " was not measured");
  }
  if (internal && std::none_of(elements.begin(), elements.end(),
                               [&](const Element& e) { return e.Number == internal->Isotope.Of.Number; })) {
    elements.push_back(internal->Isotope.Of);
  }
  if (elements.empty()) return BadArgument(sample.Name + ": no candidate element has an isotope on a measured mass");

  const bool plasma = !sample.TimeResolved && question.Blank == nullptr;
  Fit fit = FitIntensities(std::move(*measured), elements, plasma, setting);
  answer.Signal = fit.Intensities.Signal;
  answer.BlankWindows = fit.Intensities.BlankWindows;
  answer.FoundWindows = fit.Intensities.FoundWindows;
  for (std::string& warning : fit.Intensities.Warnings) answer.Warnings.push_back(std::move(warning));

  std::optional<Fit> standard;
  if (calibrated) {
    answer.Standard = question.Standard->Name;
    Outcome<Fit> made = FitMeasurement(*question.Standard, question, elements, setting, windows);
    if (!made) return made.Failure();
    standard = std::move(*made);
  }
  std::map<std::string, double> reference;
  if (calibrated) {
    for (const ReferenceValue& value : *question.References) {
      if (LowerAscii(value.Material) == LowerAscii(question.StandardMaterial)) reference[value.Element] = value.UgPerG;
    }
    if (reference.empty())
      return BadArgument("the reference values name no material " + Quoted(question.StandardMaterial));
  }

  // Per element: its fitted amount and the masses it rests on.
  std::optional<std::size_t> internalColumn;
  if (internal) internalColumn = ColumnOf(fit, internal->Isotope.Of.Symbol);
  const auto relative = [](double sigma, double value) { return value > 0.0 ? sigma / value : 0.0; };
  if (calibrated) {
    answer.Unit = "ug/g";
  } else if (internal) {
    answer.Unit = "ug/g";
  } else {
    answer.Unit = "ug/L";
  }
  for (std::size_t j = 0; j < fit.Columns.size(); ++j) {
    const IonColumn& column = fit.Columns[j];
    if (column.Plasma) continue;
    ElementAmount amount;
    amount.Symbol = column.Source;
    amount.Unit = answer.Unit;
    amount.Fitted = fit.X[j];
    amount.FittedSigma = fit.Sigma[j];
    const std::vector<const MassAnswer*> quantifying = QuantifyingMasses(fit, column);
    for (const MassAnswer* mass : quantifying) amount.Isotopes.push_back(std::to_string(mass->Mz) + column.Source);
    double value = fit.X[j];
    double rel = relative(fit.Sigma[j], fit.X[j]);
    if (calibrated) {
      const std::optional<std::size_t> own = ColumnOf(*standard, column.Source);
      const auto known = reference.find(column.Source);
      if (internal && internalColumn) {
        const auto isKnown = reference.find(internal->Isotope.Of.Symbol);
        const std::optional<std::size_t> isStd = ColumnOf(*standard, internal->Isotope.Of.Symbol);
        if (isKnown == reference.end() || !isStd) {
          return BadArgument("the reference values of " + question.StandardMaterial + " give no " +
                             internal->Isotope.Of.Symbol + ", the internal standard's element");
        }
        const double aIsStd = standard->X[*isStd];
        const double aIsUnk = fit.X[*internalColumn];
        if (!(aIsStd > 0.0) || !(aIsUnk > 0.0))
          return BadArgument("the internal standard " + internal->Isotope.Label() + " gave no signal to scale by");
        const double isRel =
            Quadrature(relative(standard->Sigma[*isStd], aIsStd), relative(fit.Sigma[*internalColumn], aIsUnk));
        if (known != reference.end() && own && standard->X[*own] > 0.0) {
          value =
              known->second * (fit.X[j] / standard->X[*own]) * (internal->UgPerG / isKnown->second) * (aIsStd / aIsUnk);
          rel = std::sqrt(rel * rel + std::pow(relative(standard->Sigma[*own], standard->X[*own]), 2) + isRel * isRel);
          amount.Basis =
              "calibrated on " + question.StandardMaterial + ", internal standard " + internal->Isotope.Label();
        } else {
          // No reference value: the model's sensitivity relative to the
          // internal standard, whose yield the standard calibrates.
          value = internal->UgPerG * fit.X[j] / aIsUnk;
          rel = Quadrature(rel, relative(fit.Sigma[*internalColumn], aIsUnk));
          amount.Basis = "estimated from the model's sensitivity relative to " + internal->Isotope.Label();
          amount.Flags.push_back("no reference value");
          answer.Flags.push_back({"no reference value", 0, column.Source,
                                  column.Source + ": " + question.StandardMaterial +
                                      " has no reference value for it; estimated from the model's sensitivity"});
        }
        if (column.Source == internal->Isotope.Of.Symbol) {
          value = internal->UgPerG;
          rel = 0.0;
          amount.Basis = "the internal standard, as given";
        }
      } else if (known != reference.end() && own && standard->X[*own] > 0.0) {
        value = known->second * fit.X[j] / standard->X[*own];
        rel = Quadrature(rel, relative(standard->Sigma[*own], standard->X[*own]));
        amount.Basis = "calibrated on " + question.StandardMaterial;
      } else {
        amount.Flags.push_back("no reference value");
        answer.Flags.push_back({"no reference value", 0, column.Source,
                                column.Source + ": " + question.StandardMaterial +
                                    " has no reference value for it; left in ug/L by the model's sensitivity"});
        amount.Unit = "ug/L";
        amount.Basis = "the model's sensitivity";
      }
    } else if (internal && internalColumn) {
      // Beam ratios against the internal standard's element, by the
      // elements file's relative sensitivity factors.
      const IonColumn& is = fit.Columns[*internalColumn];
      const double rsf = setting.Elements->IsotopesOf(*ElementOfSymbol(column.Source)).front().Rsf;
      const double isRsf = setting.Elements->IsotopesOf(internal->Isotope.Of).front().Rsf;
      const double beam = fit.X[j] * column.BeamCps;
      const double isBeam = fit.X[*internalColumn] * is.BeamCps;
      value = isBeam > 0.0 ? internal->UgPerG * (beam / isBeam) * (rsf / isRsf) : 0.0;
      rel = Quadrature(rel, relative(fit.Sigma[*internalColumn], fit.X[*internalColumn]));
      amount.Basis = "ion beam ratio to " + internal->Isotope.Of.Symbol + " times the relative sensitivity factors";
      if (column.Source == internal->Isotope.Of.Symbol) {
        rel = 0.0;
        amount.Basis = "the internal standard, as given";
      }
    } else {
      amount.Basis = "the model's sensitivity";
    }
    amount.Value = value;
    amount.Low = std::max(0.0, value * (1.0 - 2.0 * rel));
    amount.High = value * (1.0 + 2.0 * rel);
    if (!(fit.X[j] > 3.0 * fit.Sigma[j]) && column.Source != (internal ? internal->Isotope.Of.Symbol : "")) {
      amount.Flags.push_back("not detected");
      answer.Flags.push_back(
          {"not detected", 0, column.Source, column.Source + ": not above three times its uncertainty"});
    }
    if (quantifying.empty() && fit.X[j] > 0.0) {
      amount.Flags.push_back("not quantifiable");
      std::string where;
      for (const ColumnEntry& entry : column.Entries) {
        if (entry.Class != "isotope") continue;
        if (const MassAnswer* mass = MassAt(fit, entry.Mz)) {
          where += (where.empty() ? "" : ", ") + std::string("m/z ") + std::to_string(mass->Mz) + " " +
                   Percent(OwnShare(*mass, column.Source));
        }
      }
      answer.Flags.push_back(
          {"not quantifiable", 0, column.Source,
           column.Source + ": none of its isotopes is free enough to quantify it (its share: " + where + ")"});
    }
    // Isotope ratios against the natural ones.
    if (quantifying.size() >= 2) {
      for (const MassAnswer* mass : quantifying) {
        const double off = std::fabs(mass->Residual);
        if (off > kResidualSigmas * mass->Sigma && off > 2.0 * 0.01 * mass->Explained) {
          amount.Flags.push_back("isotope ratio");
          answer.Flags.push_back({"isotope ratio", mass->Mz, column.Source,
                                  std::to_string(mass->Mz) + column.Source + " reads " +
                                      Sig(mass->Measured / mass->Explained, 3) +
                                      " times the natural pattern's share, beyond its counting error"});
          break;
        }
      }
    }
    answer.Elements.push_back(std::move(amount));
  }
  // Per mass: what the fit cannot explain, and readings it corrected.
  for (MassAnswer& mass : fit.Masses) {
    if (mass.Residual > kResidualSigmas * mass.Sigma && mass.Residual > kResidualShare * std::fabs(mass.Measured)) {
      std::string hint;
      for (const IsotopeFacts& isotope : setting.Elements->IsotopesOfNominalMass(mass.Mz)) {
        if (isotope.AbundancePercent > 0.0 && std::none_of(elements.begin(), elements.end(), [&](const Element& e) {
              return e.Symbol == isotope.Of.Symbol;
            })) {
          hint += (hint.empty() ? "" : ", ") + isotope.Label();
        }
      }
      mass.Flags.push_back("unexplained");
      answer.Flags.push_back(
          {"unexplained", mass.Mz, "",
           "m/z " + std::to_string(mass.Mz) + ": " + Sig(mass.Measured, 3) + " counts/s measured, " +
               Sig(mass.Explained, 3) + " explained: a missing element or interference" +
               (hint.empty() ? std::string() : " (isotopes not among the candidates: " + hint + ")")});
    }
    for (ElementAmount& amount : answer.Elements) {
      if (std::find(amount.Isotopes.begin(), amount.Isotopes.end(), std::to_string(mass.Mz) + amount.Symbol) ==
          amount.Isotopes.end()) {
        continue;
      }
      // One flag a reading, naming every other contributor it carries.
      std::string carried;
      for (const MassContributor& contributor : mass.Contributors) {
        if (contributor.Source == amount.Symbol) continue;  // its own ions, calibrated with it
        if (contributor.Share < kCorrectedShare) continue;
        carried += (carried.empty() ? "" : ", ") + contributor.Ion + " (" + contributor.Class + " of " +
                   contributor.Source + ", " + Percent(contributor.Share) + " of the signal)";
      }
      if (carried.empty()) continue;
      if (std::find(mass.Flags.begin(), mass.Flags.end(), "corrected") == mass.Flags.end())
        mass.Flags.push_back("corrected");
      if (std::find(amount.Flags.begin(), amount.Flags.end(), "corrected") == amount.Flags.end())
        amount.Flags.push_back("corrected");
      answer.Flags.push_back(
          {"corrected", mass.Mz, amount.Symbol,
           std::to_string(mass.Mz) + amount.Symbol + " carries " + carried + ", taken off by the fit"});
    }
  }
  answer.Masses = std::move(fit.Masses);
  answer.Note = calibrated ? "contents in ug/g, calibrated through " + question.StandardMaterial +
                                 (internal ? " with the internal standard " + internal->Isotope.Label() : std::string())
                : internal ? "contents in ug/g by ion beam ratios to " + internal->Isotope.Label() +
                                 " and the elements file's relative sensitivity factors"
                           : "amounts in ug/L by the model's sensitivity: estimates within a factor of a few";
  return answer;
}

}  // namespace kalvo::analysis
