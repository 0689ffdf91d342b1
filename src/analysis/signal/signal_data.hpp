// The data the predicted signal is computed from: the elements' ionisation
// and bond energies, the model's constants, the class factors of single
// elements where a published figure gives one, and for each kind of
// instrument the blank of the argon plasma and the sensitivity against m/z.  All of it
// is read from files (the bundled folder data/signal, or a user's own), none
// of it is written in code.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/names/instrument.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

struct TableFile;
struct InstrumentProfile;

struct ElementEnergies {
  std::optional<double> FirstIonisation;   // eV
  std::optional<double> SecondIonisation;  // eV
  std::optional<double> OxideBond;         // kJ/mol, of the diatomic M-O
};

// Atoms by element symbol: "ArOH" is Ar 1, O 1, H 1; "Ar2" is Ar 2.
using AtomCounts = std::map<std::string, int>;

// "ArOH", "CO2", "Ar2": a species written as symbols with optional counts.
// None when the text is not of that form or names no element.
std::optional<AtomCounts> ReadSpecies(std::string_view text);

// One species of a blank: the whole species (all its isotopologues) as the
// concentration of a monoisotopic, fully ionised element of the species'
// mass that gives the same signal.
struct BlankSpecies {
  std::string Species;  // "ArO"
  AtomCounts Atoms;
  std::string MainIon;  // "40Ar16O", for people
  double EquivalentUgPerL = 0.0;
};

struct Blank {
  std::string Path;
  std::vector<BlankSpecies> Species;
  const BlankSpecies* Find(const AtomCounts& atoms) const;
};

struct SensitivityPoint {
  double Mz = 0.0;
  double CpsPerUgPerL = 0.0;  // of a monoisotopic, fully ionised element
};

struct Sensitivity {
  std::string Path;
  std::vector<SensitivityPoint> Points;  // in ascending m/z
  // Counts per second for 1 ug/L of a monoisotopic, fully ionised element
  // at `mz`: linear in log-log between the points, the end points' value
  // beyond them.
  double At(double mz) const;
};

// The model's constants, each read by name from constants.csv.
struct SignalConstants {
  double Boltzmann = 0.0;                // eV/K
  double GasConstant = 0.0;              // kJ/(mol K)
  double Saha = 0.0;                     // cm^-3 K^-1.5
  double PlasmaTemperature = 0.0;        // K, of the ionisation equilibrium
  double ElectronDensity = 0.0;          // cm^-3
  double OxideTemperature = 0.0;         // K, that scales bond energies
  double TuneCeO = 0.0;                  // CeO+/Ce+ of the default tune
  double TuneBa2 = 0.0;                  // Ba++/Ba+ of the default tune
  double HydroxidePerOxide = 0.0;        // MOH+ over MO+
  double DioxidePerOxide = 0.0;          // MO2+ over MO+, and each further O
  double Hydride = 0.0;                  // MH+ over M+
  double Argide = 0.0;                   // MAr+ over the element's atoms
  double Nitride = 0.0;                  // MN+ over M+
  double Carbide = 0.0;                  // MC+ over M+
  double OtherPolyatomic = 0.0;          // any other ion of one sample atom, over M+
  double DoublyChargedPolyatomic = 0.0;  // a ++ polyatomic over its singly charged ion
  double TwoSampleAtoms = 0.0;           // an ion of two sample atoms, over the rarer one's atoms
  double OtherPlasmaSpecies = 0.0;       // ug/L equivalent of a plasma species the blank lacks
  double CountingTime = 0.0;             // s per isotope
  double DarkNoiseQuadrupole = 0.0;      // counts/s without ions
  double DarkNoiseSectorField = 0.0;
  // The factor each kind of prediction may be off by, either way.
  double FactorBlank = 0.0;
  double FactorIsobar = 0.0;
  double FactorDoublyCharged = 0.0;
  double FactorOxide = 0.0;        // a ratio the tune gives for the element itself
  double FactorOxideScaled = 0.0;  // a ratio scaled from another element's
  double FactorHydroxide = 0.0;
  double FactorClass = 0.0;
  double FactorTwoSampleAtoms = 0.0;
  double FactorOtherPlasmaSpecies = 0.0;
};

struct InstrumentData {
  Blank PlasmaBlank;
  Sensitivity Response;
  double DarkNoise = 0.0;  // counts/s
};

class SignalData {
 public:
  // Reads elements.csv, constants.csv and the blank-*.csv and
  // sensitivity-*.csv of each instrument from a folder.
  static Outcome<SignalData> ReadFolder(std::string_view folder);
  // The same files as the build found them in data/signal, built in: the
  // page and every front end have them without a file.
  static const SignalData& Bundled();

  // The folder the data were read from, or "bundled".
  const std::string& Folder() const { return Folder_; }
  const SignalConstants& Constants() const { return Constants_; }
  const InstrumentData& Of(Instrument instrument) const {
    return instrument == Instrument::kSectorField ? SectorField_ : Quadrupole_;
  }
  // An element's energies; all empty for one the table lacks.
  ElementEnergies EnergiesOf(const std::string& symbol) const;
  // The factor of class `ionClass` ("argide", "hydride", "nitride",
  // "carbide") of one element where class-factors.csv gives it; none for
  // the rest, which take the class's constant.
  std::optional<double> ElementFactor(std::string_view ionClass, const std::string& symbol) const;

 private:
  friend SignalData WithProfile(const SignalData& data, const InstrumentProfile& profile);
  static Outcome<SignalData> ReadFrom(
      const std::function<Outcome<TableFile>(const std::string&, const std::vector<std::string>&)>& source,
      std::string origin);

  std::string Folder_;
  std::map<std::string, ElementEnergies> Energies_;
  std::map<std::pair<std::string, std::string>, double> ElementFactors_;  // by (class, symbol)
  SignalConstants Constants_;
  InstrumentData Quadrupole_;
  InstrumentData SectorField_;
};

// A blank file in the form of blank-quadrupole.csv: a user's measured blank.
Outcome<Blank> ReadBlankFile(std::string_view path);

}  // namespace kalvo::analysis
