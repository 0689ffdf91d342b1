// The signal an ion gives in a sample, predicted from the model's data and
// formed as its class says (ion_classes.hpp): plasma species from the
// blank, isobars from the other element's concentration, doubly charged
// ions from their singly charged parent through the second ionisation
// energy from the tune's Ba++/Ba+, oxides and hydroxides through the M-O
// bond energy from the tune's CeO+/Ce+, the other classes by their
// factors, an ion of two sample atoms by its own small factor.  Each prediction comes
// with the factor it may be off by either way: a model of orders of
// magnitude, not a measurement.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/names/ion_classes.hpp"
#include "analysis/signal/sample.hpp"
#include "analysis/signal/signal_data.hpp"

namespace kalvo::analysis {

struct IonAtom {
  std::string Symbol;  // "Ar"
  int MassNumber = 0;
};

struct Ion {
  std::vector<IonAtom> Atoms;
  int Charge = 1;
  double Mass = 0.0;       // u, the neutral atoms' sum; m/z is Mass / Charge
  double Abundance = 0.0;  // fraction of its elements' molecules that are this isotopologue
  // The row's class: how the ion forms, and the key of a caller's class
  // factor.  None: the class its atoms make.
  const IonClass* Class = nullptr;
};

struct AnalyteIsotope {
  std::string Symbol;
  double Mass = 0.0;       // u
  double Abundance = 0.0;  // fraction
};

struct Prediction {
  double Cps = 0.0;
  double Factor = 1.0;  // may be off by this factor either way
  // What the figure rests on: "plasma blank", "plasma, not in the blank",
  // "isobar", "doubly charged", "oxide", "hydroxide", "hydride", "argide",
  // "nitride", "carbide", "class factor", "two sample atoms", "not in the
  // sample".
  std::string Basis;
  // Made only of the analyte's element and plasma atoms (42Ca1H on 43Ca):
  // proportional to the analyte, so the calibration takes it in.
  bool OfAnalyte = false;
  // Rests on an element the sample is neither said to hold nor to lack,
  // taken at the analyte's concentration.
  bool UnknownTrace = false;
};

// What a prediction rests on, in words: its basis, and whether it takes an
// unknown trace's concentration ("isobar, unknown trace").
inline std::string BasisText(const Prediction& prediction) {
  return prediction.UnknownTrace ? prediction.Basis + ", unknown trace" : prediction.Basis;
}

class SignalModel {
 public:
  // `atomicWeights` by element symbol, from the elements file (an element
  // it lacks weighs its ion's mass).
  SignalModel(const SignalData& data, const Sample& sample, const Blank& blank,
              std::map<std::string, double> atomicWeights, std::string analyteSymbol);

  // Counts per second of an isotope of the analyte at its concentration.
  double AnalyteCps(const AnalyteIsotope& isotope) const;
  Prediction Predict(const Ion& ion) const;

  // The fraction of an element's atoms the plasma ionises once (Saha, the
  // partition functions' ratio taken as 1); 1 without its energy.
  double IonisedFraction(const std::string& symbol) const;
  // MO+/M+: the tune's own for the element, else CeO+/Ce+ scaled by
  // exp((D(M-O) - D(Ce-O)) / RT).
  double OxideRatio(const std::string& symbol) const { return Oxide(symbol).Value; }
  // M++/M+: the tune's own for the element, else Ba++/Ba+ scaled by
  // exp(-(IE2(M) - IE2(Ba)) / kT); 0 without a second ionisation energy.
  double DoublyChargedRatio(const std::string& symbol) const;

  double CountingTime() const { return Data_.Constants().CountingTime; }
  double DarkNoise() const { return Data_.Of(Sample_.Kind).DarkNoise; }
  double Concentration(const std::string& symbol) const;
  // One of the plasma's atoms (plasma_atoms.hpp) or an element of the
  // blank's species (Kr and Xe, impurities of the argon): what the blank,
  // not the sample, brings.
  bool IsPlasmaElement(const std::string& symbol) const {
    return IsPlasmaAtom(std::string_view(symbol)) || Plasma_.count(symbol) != 0;
  }

 private:
  // A formation ratio and the factor it may be off by either way.
  struct FormationRatio {
    double Value = 0.0;
    double Factor = 1.0;
  };
  // The oxide ratio with its factor: narrow where the tune gives it (the
  // element's own, or cerium's), wide where it is scaled from cerium's,
  // since no measured series bounds the slope; the class factor's without
  // a bond energy.
  FormationRatio Oxide(const std::string& symbol) const;
  double Sensitivity(double mz) const { return Data_.Of(Sample_.Kind).Response.At(mz); }
  // The element's own factor of a class where the data give one, else the
  // class's constant.
  double ClassFactor(std::string_view ionClass, const std::string& symbol, double constant) const;
  double WeightOf(const std::string& symbol, double fallback) const;
  // A caller's factor of a class, if it gives one.
  std::optional<double> GivenFactor(const IonClass& ionClass) const;
  Prediction SinglyCharged(const Ion& ion, const IonClass& ionClass) const;
  // The class of an ion of these atoms and charge.
  static const IonClass& ClassOfAtoms(const std::vector<IonAtom>& atoms, int charge);

  const SignalData& Data_;
  const Sample& Sample_;
  const Blank& Blank_;
  std::map<std::string, double> Weights_;
  std::string Analyte_;
  std::set<std::string> Plasma_;  // the elements of the blank's species
};

}  // namespace kalvo::analysis
