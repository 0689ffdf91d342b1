/*
 * Turns one contributor of the fit into counts per second on the measured nominal masses. Ions are
 * put together from isotope atoms, given a rate by a SignalModel, and kept only if their rounded
 * m/z is in the measured set. ElementColumn walks an element's isotopes and lists its ions as
 * separate entries, while PlasmaColumn runs through the isotope combinations of a species and
 * merges those of one mass. Data, PlasmaBlank and Elements in the setting default to null and are
 * dereferenced by both, so the caller must set them first.
 */
#include "analysis/explaining/ion_columns.hpp"

#include <cmath>

#include "analysis/names/ion_classes.hpp"
#include "analysis/names/notation.hpp"

namespace kalvo::analysis {
namespace {

struct Atom {
  std::string Symbol;
  int MassNumber = 0;
  double Mass = 0.0;
  double Abundance = 0.0;  // fraction
};

// Gives nothing for an unknown symbol or one without a main isotope; ElementColumn then leaves out
// the ions that need that atom.
std::optional<Atom> MainAtom(const ElementData& elements, const std::string& symbol) {
  const std::optional<Element> element = ElementOfSymbol(symbol);
  if (!element) return std::nullopt;
  Outcome<IsotopeFacts> main = elements.MainIsotopeOf(*element);
  if (!main) return std::nullopt;
  return Atom{symbol, main->MassNumber, main->Mass, main->AbundancePercent / 100.0};
}

// The ion in the tables' one spelling, whatever order its atoms come in.
std::string IonText(const std::vector<Atom>& atoms, int charge) {
  std::vector<FormulaIsotope> isotopes;
  for (const Atom& atom : atoms) {
    const std::optional<Element> element = ElementOfSymbol(atom.Symbol);
    isotopes.push_back({atom.Symbol, atom.MassNumber, element ? static_cast<int>(element->Number) : 0});
  }
  return SpelledFormula(std::move(isotopes), charge).Text();
}

// Masses add and abundances multiply: 40Ar16O gets about 0.996 * 0.998 = 0.994 of its species.
Ion IonOf(const std::vector<Atom>& atoms, int charge, const std::string& ionClass) {
  Ion ion;
  ion.Charge = charge;
  ion.Abundance = 1.0;
  ion.Class = ionClass.empty() ? nullptr : ClassNamed(ionClass);  // none: the class of its atoms
  for (const Atom& atom : atoms) {
    ion.Atoms.push_back({atom.Symbol, atom.MassNumber});
    ion.Mass += atom.Mass;
    ion.Abundance *= atom.Abundance;
  }
  return ion;
}

}  // namespace

IonColumn ElementColumn(const ColumnSetting& setting, const Element& element, const std::set<int>& measured) {
  IonColumn column;
  column.Source = element.Symbol;
  Sample conditions = setting.Conditions;
  // Set on a copy, so that the column is per 1 ug/L and the caller's conditions stay as they were.
  conditions.AnalyteUgPerL = 1.0;
  const SignalModel model(*setting.Data, conditions, *setting.PlasmaBlank, setting.AtomicWeights, element.Symbol);
  const std::optional<Atom> oxygen = MainAtom(*setting.Elements, "O");
  const std::optional<Atom> hydrogen = MainAtom(*setting.Elements, "H");
  const std::optional<Atom> argon = MainAtom(*setting.Elements, "Ar");
  for (const IsotopeFacts& isotope : setting.Elements->IsotopesOf(element)) {
    if (!(isotope.AbundancePercent > 0.0)) continue;
    const Atom atom{element.Symbol, isotope.MassNumber, isotope.Mass, isotope.AbundancePercent / 100.0};
    const double own = model.AnalyteCps({element.Symbol, isotope.Mass, atom.Abundance});
    // Added before the filter on measured masses, and for the bare isotopes only, not their
    // derived ions.
    column.BeamCps += own;
    const auto add = [&](int mz, std::string ion, std::string ionClass, double cps) {
      // One mass may get several entries, as 138Ba and 137Ba1H both do at 138, so a reader must
      // sum them.
      if (measured.count(mz) != 0 && cps > 0.0 && std::isfinite(cps)) {
        column.Entries.push_back({mz, std::move(ion), std::move(ionClass), cps});
      }
    };
    add(isotope.MassNumber, isotope.Label(), "isotope", own);
    if (model.IsPlasmaElement(element.Symbol)) continue;  // its ions are the blank's
    const auto derived = [&](std::vector<Atom> atoms, int charge) {
      Ion ion = IonOf(atoms, charge, "");
      const Prediction prediction = model.Predict(ion);
      // 138Ba16O at 153.90 lands on 154, and 138Ba++ at 137.905 / 2 = 68.95 on 69.
      add(static_cast<int>(std::lround(ion.Mass / charge)), IonText(atoms, charge), prediction.Basis, prediction.Cps);
    };
    if (hydrogen) derived({atom, *hydrogen}, 1);
    if (oxygen) derived({atom, *oxygen}, 1);
    if (oxygen && hydrogen) derived({atom, *oxygen, *hydrogen}, 1);
    if (argon) derived({atom, *argon}, 1);
    // An odd isotope would be rounded onto a neighbour: 137Ba++ at 68.45 would count at 68.
    if (isotope.MassNumber % 2 == 0) derived({atom}, 2);
  }
  return column;
}

// An early return leaves a column with its source named but no entries, since entries are added
// only at the end.
IonColumn PlasmaColumn(const ColumnSetting& setting, const BlankSpecies& species, const std::set<int>& measured) {
  IonColumn column;
  column.Source = species.Species;
  column.Plasma = true;
  Sample conditions = setting.Conditions;
  const SignalModel model(*setting.Data, conditions, *setting.PlasmaBlank, setting.AtomicWeights, "");
  // Every isotopologue, atom by atom in order: an ordered tuple's
  // abundance is the product, and the tuples of one nominal mass sum to its
  // share of the species.
  std::vector<std::vector<Atom>> atomsOf;
  for (const auto& [symbol, count] : species.Atoms) {
    const std::optional<Element> element = ElementOfSymbol(symbol);
    if (!element) return column;
    std::vector<Atom> isotopes;
    for (const IsotopeFacts& isotope : setting.Elements->IsotopesOf(*element)) {
      if (isotope.AbundancePercent > 0.0) {
        isotopes.push_back({symbol, isotope.MassNumber, isotope.Mass, isotope.AbundancePercent / 100.0});
      }
    }
    // One list an atom, not an element: two argon atoms give 36Ar40Ar and 40Ar36Ar as separate
    // tuples, together 2 * 0.0033 * 0.996 = 0.0067 at mass 76.
    for (int i = 0; i < count; ++i) atomsOf.push_back(isotopes);
  }
  // The tuples multiply with each atom, so the limit bounds the loop below: four atoms of three
  // isotopes make 81.
  if (atomsOf.empty() || atomsOf.size() > 4) return column;
  struct AtMass {
    double Cps = 0.0;
    double MainCps = 0.0;  // of the isotopologue that names the mass
    std::string Main;
  };
  std::map<int, AtMass> byMass;
  std::vector<std::size_t> index(atomsOf.size(), 0);
  while (true) {
    std::vector<Atom> atoms;
    for (std::size_t i = 0; i < atomsOf.size(); ++i) {
      // An element without natural isotopes has nothing to index here.
      if (atomsOf[i].empty()) return column;
      atoms.push_back(atomsOf[i][index[i]]);
    }
    const Ion ion = IonOf(atoms, 1, "");
    if (ion.Abundance > 1e-9) {
      const int mz = static_cast<int>(std::lround(ion.Mass));
      if (measured.count(mz) != 0) {
        const double cps = model.Predict(ion).Cps;
        AtMass& at = byMass[mz];
        // The strongest single tuple names the mass, though the rate is the sum of them all; on a
        // tie the first stays.
        if (at.Main.empty() || cps > at.MainCps) {
          at.Main = IonText(atoms, 1);
          at.MainCps = cps;
        }
        at.Cps += cps;
      }
    }
    // Counts up like an odometer, the first atom fastest: sizes 3 and 2 go (0,0), (1,0), (2,0),
    // (0,1) and on through six tuples. A carry past the last atom means all are done.
    std::size_t i = 0;
    while (i < index.size() && ++index[i] == atomsOf[i].size()) index[i++] = 0;
    if (i == index.size()) break;
  }
  for (const auto& [mz, at] : byMass) {
    if (at.Cps > 0.0 && std::isfinite(at.Cps)) column.Entries.push_back({mz, at.Main, "plasma", at.Cps});
  }
  return column;
}

}  // namespace kalvo::analysis
