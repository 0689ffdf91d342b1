#include "analysis/signal/predicted_signal.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/names/element_names.hpp"

namespace kalvo::analysis {
namespace {

double Power(double base, int exponent) {
  double result = 1.0;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

}  // namespace

SignalModel::SignalModel(const SignalData& data, const Sample& sample, const Blank& blank,
                         std::map<std::string, double> atomicWeights, std::string analyteSymbol)
    : Data_(data),
      Sample_(sample),
      Blank_(blank),
      Weights_(std::move(atomicWeights)),
      Analyte_(std::move(analyteSymbol)) {
  // The plasma's elements are those its blank is made of, in the bundled
  // blanks and in the one in use.
  for (const Blank* source :
       {&blank, &data.Of(Instrument::kQuadrupole).PlasmaBlank, &data.Of(Instrument::kSectorField).PlasmaBlank}) {
    for (const BlankSpecies& species : source->Species) {
      for (const auto& [symbol, count] : species.Atoms) Plasma_.insert(symbol);
    }
  }
}

double SignalModel::WeightOf(const std::string& symbol, double fallback) const {
  const auto found = Weights_.find(symbol);
  return found == Weights_.end() || !(found->second > 0.0) ? fallback : found->second;
}

double SignalModel::ClassFactor(std::string_view ionClass, const std::string& symbol, double constant) const {
  return Data_.ElementFactor(ionClass, symbol).value_or(constant);
}

double SignalModel::Concentration(const std::string& symbol) const {
  return symbol == Analyte_ ? Sample_.AnalyteUgPerL : Sample_.ConcentrationOf(symbol);
}

double SignalModel::IonisedFraction(const std::string& symbol) const {
  const std::optional<double> energy = Data_.EnergiesOf(symbol).FirstIonisation;
  if (!energy) return 1.0;
  const SignalConstants& c = Data_.Constants();
  const double kT = c.Boltzmann * c.PlasmaTemperature;
  const double ratio = c.Saha * std::pow(c.PlasmaTemperature, 1.5) * std::exp(-*energy / kT) / c.ElectronDensity;
  return ratio / (1.0 + ratio);
}

SignalModel::FormationRatio SignalModel::Oxide(const std::string& symbol) const {
  const SignalConstants& c = Data_.Constants();
  const auto own = Sample_.Tune.Oxide.find(symbol);
  if (own != Sample_.Tune.Oxide.end()) return {own->second, c.FactorOxide};
  const auto cerium = Sample_.Tune.Oxide.find("Ce");
  const double reference = cerium == Sample_.Tune.Oxide.end() ? c.TuneCeO : cerium->second;
  const std::optional<double> bond = Data_.EnergiesOf(symbol).OxideBond;
  const std::optional<double> ceriumBond = Data_.EnergiesOf("Ce").OxideBond;
  if (!bond || !ceriumBond) return {c.OtherPolyatomic, c.FactorClass};
  if (symbol == "Ce") return {reference, c.FactorOxide};
  return {reference * std::exp((*bond - *ceriumBond) / (c.GasConstant * c.OxideTemperature)), c.FactorOxideScaled};
}

double SignalModel::DoublyChargedRatio(const std::string& symbol) const {
  const auto own = Sample_.Tune.DoublyCharged.find(symbol);
  if (own != Sample_.Tune.DoublyCharged.end()) return own->second;
  const SignalConstants& c = Data_.Constants();
  const auto barium = Sample_.Tune.DoublyCharged.find("Ba");
  const double reference = barium == Sample_.Tune.DoublyCharged.end() ? c.TuneBa2 : barium->second;
  const std::optional<double> energy = Data_.EnergiesOf(symbol).SecondIonisation;
  const std::optional<double> bariumEnergy = Data_.EnergiesOf("Ba").SecondIonisation;
  if (!energy || !bariumEnergy) return 0.0;
  return reference * std::exp(-(*energy - *bariumEnergy) / (c.Boltzmann * c.PlasmaTemperature));
}

double SignalModel::AnalyteCps(const AnalyteIsotope& isotope) const {
  const double weight = WeightOf(isotope.Symbol, isotope.Mass);
  return Sample_.AnalyteUgPerL * (isotope.Mass / weight) * isotope.Abundance * IonisedFraction(isotope.Symbol) *
         Sensitivity(isotope.Mass);
}

std::optional<double> SignalModel::GivenFactor(const IonClass& ionClass) const {
  const auto given = Sample_.ClassFactors.find(std::string(ionClass.Name));
  if (given == Sample_.ClassFactors.end()) return std::nullopt;
  return given->second;
}

Prediction SignalModel::SinglyCharged(const Ion& ion, const IonClass& ionClass) const {
  const SignalConstants& c = Data_.Constants();
  const double mz = ion.Mass;
  const double response = Sensitivity(mz);
  AtomCounts plasma;
  std::vector<std::string> sample;
  for (const IonAtom& atom : ion.Atoms) {
    if (IsPlasmaElement(atom.Symbol)) {
      ++plasma[atom.Symbol];
    } else {
      sample.push_back(atom.Symbol);
    }
  }
  Prediction prediction;
  // Whatever its class, an ion of what the plasma brings alone comes from
  // the blank (40Ar16O, and 40Ar at 40Ca or 84Kr at 84Sr too).
  if (sample.empty()) {
    if (const BlankSpecies* species = Blank_.Find(plasma)) {
      prediction.Cps = species->EquivalentUgPerL * ion.Abundance * response;
      prediction.Factor = c.FactorBlank;
      prediction.Basis = "plasma blank";
    } else {
      prediction.Cps = c.OtherPlasmaSpecies * ion.Abundance * response;
      prediction.Factor = c.FactorOtherPlasmaSpecies;
      prediction.Basis = "plasma, not in the blank";
    }
    return prediction;
  }
  prediction.OfAnalyte = std::all_of(sample.begin(), sample.end(), [&](const std::string& s) { return s == Analyte_; });
  prediction.UnknownTrace = std::any_of(
      sample.begin(), sample.end(), [&](const std::string& s) { return s != Analyte_ && Sample_.IsUnknownTrace(s); });
  const std::optional<double> given = GivenFactor(ionClass);
  if (sample.size() > 1) {
    // An ion of two sample atoms forms in proportion to the rarer one, by
    // a factor of its own: never the product of the concentrations.
    // Whatever its class (35Cl40Ar35Cl is an argide of two sample atoms).
    double atoms = 0.0;
    bool first = true;
    for (const std::string& symbol : sample) {
      const double perAtom = Concentration(symbol) / WeightOf(symbol, mz);
      atoms = first ? perAtom : std::min(atoms, perAtom);
      first = false;
    }
    // Each plasma atom the ion carries besides costs its own factor.
    double factor = Power(c.TwoSampleAtoms, static_cast<int>(sample.size()) - 1);
    for (const auto& [symbol, count] : plasma) factor *= Power(symbol == "H" ? c.Hydride : c.OtherPolyatomic, count);
    if (given) factor = *given;
    prediction.Cps = atoms * mz * ion.Abundance * factor * response;
    prediction.Factor = c.FactorTwoSampleAtoms;
    prediction.Basis = "two sample atoms";
    if (!(atoms > 0.0)) prediction.Basis = "not in the sample";
    return prediction;
  }
  const std::string& element = sample.front();
  const double concentration = Concentration(element);
  if (!(concentration > 0.0)) {
    prediction.Basis = "not in the sample";
    return prediction;
  }
  const auto atomsOf = [&](std::string_view symbol) {
    const auto found = plasma.find(std::string(symbol));
    return found == plasma.end() ? 0 : found->second;
  };
  const int oxygen = atomsOf("O");
  const int hydrogen = atomsOf("H");
  const int argon = atomsOf("Ar");
  int plasmaAtoms = 0;
  for (const auto& [symbol, count] : plasma) plasmaAtoms += count;
  // The fraction of the element's atoms that arrive as this ion, by what
  // the class says forms it.
  double fraction = IonisedFraction(element);
  prediction.Factor = c.FactorClass;
  switch (plasmaAtoms == 0 ? Formation::kIonised : ionClass.Forms) {
    case Formation::kIonised:
      prediction.Basis = "isobar";
      prediction.Factor = c.FactorIsobar;
      break;
    case Formation::kOxide: {
      const FormationRatio oxide = Oxide(element);
      fraction *= oxide.Value * Power(c.DioxidePerOxide, oxygen - 1);
      if (hydrogen > 0) fraction *= Power(c.HydroxidePerOxide, hydrogen);
      prediction.Basis = hydrogen > 0 ? "hydroxide" : "oxide";
      prediction.Factor = std::max(hydrogen > 0 ? c.FactorHydroxide : c.FactorOxide, oxide.Factor);
      break;
    }
    case Formation::kArgide:
      // Argon carries the charge: the element's atoms count, ionised or not.
      fraction = ClassFactor(ionClass.Name, element, c.Argide) * Power(c.OtherPolyatomic, plasmaAtoms - argon) *
                 Power(c.Argide, argon - 1);
      prediction.Basis = "argide";
      break;
    case Formation::kHydride:
      fraction *= Power(ClassFactor(ionClass.Name, element, c.Hydride), hydrogen);
      prediction.Basis = "hydride";
      break;
    case Formation::kNitride:
      fraction *= Power(ClassFactor(ionClass.Name, element, c.Nitride), atomsOf("N"));
      prediction.Basis = "nitride";
      break;
    case Formation::kCarbide:
      fraction *= Power(ClassFactor(ionClass.Name, element, c.Carbide), atomsOf("C"));
      prediction.Basis = "carbide";
      break;
    case Formation::kBlank:
    case Formation::kParent:
    case Formation::kSampleAtoms:
    case Formation::kClassFactor:
      fraction *= Power(c.OtherPolyatomic, plasmaAtoms);
      prediction.Basis = "class factor";
      break;
  }
  if (plasmaAtoms > 0 && given) {
    fraction = (ionClass.Forms == Formation::kArgide ? 1.0 : IonisedFraction(element)) * *given;
    prediction.Basis = "given class factor";
  }
  prediction.Cps = concentration * (mz / WeightOf(element, mz)) * ion.Abundance * fraction * response;
  return prediction;
}

const IonClass& SignalModel::ClassOfAtoms(const std::vector<IonAtom>& atoms, int charge) {
  std::vector<FormulaIsotope> isotopes;
  for (const IonAtom& atom : atoms) {
    const std::optional<Element> element = ElementOfSymbol(atom.Symbol);
    const int number = element && element->Symbol == atom.Symbol ? element->Number : 0;
    isotopes.push_back({atom.Symbol, atom.MassNumber, number});
  }
  return ClassOf(SpelledFormula(std::move(isotopes), charge));
}

Prediction SignalModel::Predict(const Ion& ion) const {
  const IonClass& ionClass = ion.Class != nullptr ? *ion.Class : ClassOfAtoms(ion.Atoms, ion.Charge);
  if (ion.Charge <= 1) {
    return SinglyCharged(ion, ionClass.Forms == Formation::kParent ? ClassOfAtoms(ion.Atoms, 1) : ionClass);
  }
  // A doubly charged ion forms from its singly charged parent at M, formed
  // as the parent's own class says, times the ratio of its sample element
  // (a polyatomic's by a further factor), at the sensitivity of M/2.  A
  // caller's factor of the doubly charged class stands for that ratio.
  Ion single = ion;
  single.Charge = 1;
  single.Class = &ClassOfAtoms(ion.Atoms, 1);
  Prediction prediction = SinglyCharged(single, *single.Class);
  const double atM = Sensitivity(ion.Mass);
  const double atHalf = Sensitivity(ion.Mass / ion.Charge);
  std::string element;
  for (const IonAtom& atom : ion.Atoms) {
    if (!IsPlasmaElement(atom.Symbol)) element = atom.Symbol;
  }
  if (element.empty() && ion.Atoms.size() == 1) element = ion.Atoms.front().Symbol;
  double ratio = element.empty() ? 0.0 : DoublyChargedRatio(element);
  if (ion.Atoms.size() > 1) ratio *= Data_.Constants().DoublyChargedPolyatomic;
  if (const std::optional<double> given = GivenFactor(ionClass)) ratio = *given;
  prediction.Cps = atM > 0.0 ? prediction.Cps * ratio * atHalf / atM : 0.0;
  if (prediction.Basis != "not in the sample") {
    prediction.Basis = "doubly charged";
    prediction.Factor = std::max(prediction.Factor, Data_.Constants().FactorDoublyCharged);
  }
  return prediction;
}

}  // namespace kalvo::analysis
