// The facts of an ion every room takes from one place: its spelling, its
// class, which of its atoms the plasma brings, the family a correction
// names it by, and what the signal model forms it from.
#include <gtest/gtest.h>

#include <string>

#include "analysis/corrections/isotopologues.hpp"
#include "analysis/names/components.hpp"
#include "analysis/names/element_names.hpp"
#include "analysis/names/ion_classes.hpp"
#include "analysis/names/notation.hpp"
#include "analysis/names/plasma_atoms.hpp"
#include "analysis/signal/predicted_signal.hpp"
#include "kalvo_analysis.h"

namespace kalvo::analysis {
namespace {

struct IonCase {
  const char* Text;     // as written, in any order
  const char* Spelled;  // the notation's one spelling
  const char* Class;
  std::size_t SampleAtoms;  // atoms that are not the plasma's
  const char* Family;       // as a correction names it
  const char* Basis;        // what the signal model forms it from
};

TEST(IonFacts, EachIonHasOneSpellingClassFamilyAndFormation) {
  const IonCase cases[] = {
      {"16O40Ar", "40Ar16O", "plasma", 0, "ArO", "plasma blank"},
      {"40Ar14N1H", "40Ar14N1H", "plasma", 0, "ArNH", "plasma blank"},
      {"40Ar", "40Ar", "isobar", 0, "Ar", "plasma blank"},
      // Krypton is no plasma atom of the classes, but the argon brings it:
      // the blank, not the sample, makes it.
      {"84Kr", "84Kr", "isobar", 1, "Kr", "plasma blank"},
      {"87Rb", "87Rb", "isobar", 1, "Rb", "isobar"},
      {"40Ar35Cl", "35Cl40Ar", "argide", 1, "ClAr", "argide"},
      {"16O140Ce", "140Ce16O", "oxide", 1, "CeO", "oxide"},
      {"1H16O40Ca", "40Ca16O1H", "hydroxide", 1, "CaOH", "hydroxide"},
      {"14N40Ca14N", "40Ca14N14N", "nitride", 1, "CaN2", "nitride"},
      {"40Ca12C12C", "12C12C40Ca", "carbide", 1, "C2Ca", "carbide"},
      {"16O48Ti16O16O16O", "48Ti16O16O16O16O", "other polyatomic", 1, "TiO4", "class factor"},
      {"35Cl23Na", "23Na35Cl", "chloride", 2, "NaCl", "two sample atoms"},
      {"138Ba++", "138Ba++", "doubly charged", 1, "Ba++", "doubly charged"},
      {"16O138Ba++", "138Ba16O++", "doubly charged polyatomic", 1, "BaO++", "doubly charged"},
      // A symbol of no element is written before every element, in the
      // formula and in its family alike.
      {"35Cl1Xx", "1Xx35Cl", "chloride", 2, "XxCl", "two sample atoms"},
      {"16O1Xx", "1Xx16O", "oxide", 1, "XxO", "oxide"},
  };
  const SignalData& data = SignalData::Bundled();
  Sample sample;
  sample.MatrixUgPerL = {{"Cl", 1e6}, {"Ce", 1e3}, {"Ca", 1e6}, {"Ti", 1e4}, {"Na", 1e5}, {"Ba", 1e4}, {"Rb", 1.0}};
  const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, {}, "As");
  for (const IonCase& c : cases) {
    const Formula formula = ReadFormula(c.Text);
    ASSERT_FALSE(formula.Isotopes.empty()) << c.Text;
    EXPECT_EQ(formula.Text(), c.Spelled) << c.Text;
    const IonClass& ionClass = ClassOf(formula);
    EXPECT_EQ(ionClass.Name, c.Class) << c.Text;
    EXPECT_EQ(IonAtoms(formula).Sample, c.SampleAtoms) << c.Text;
    EXPECT_EQ(FamilyOf(formula).Text(), c.Family) << c.Text;
    Ion ion;
    for (const FormulaIsotope& isotope : formula.Isotopes) ion.Atoms.push_back({isotope.Symbol, isotope.MassNumber});
    ion.Charge = formula.Charge;
    ion.Mass = 56.0;
    ion.Abundance = 0.5;
    ion.Class = &ionClass;
    const Prediction carried = model.Predict(ion);
    EXPECT_EQ(carried.Basis, c.Basis) << c.Text;
    // An ion of no class given is formed as the class of its atoms.
    ion.Class = nullptr;
    const Prediction derived = model.Predict(ion);
    EXPECT_EQ(derived.Basis, carried.Basis) << c.Text;
    EXPECT_EQ(derived.Cps, carried.Cps) << c.Text;
  }
}

TEST(IonFacts, ThePlasmaAtomsAreTheDefaultComponentsAndTheirElements) {
  // The C header's macro is the list, in its order.
  EXPECT_EQ(std::string(KALVO_ANALYSIS_DEFAULT_COMPONENTS), std::string(kPlasmaComponentsText));
  EXPECT_EQ(std::string(kDefaultComponents), "Ar,O,N,H,C");
  Outcome<ComponentList> components = ParseComponents(kDefaultComponents);
  ASSERT_TRUE(components.Ok());
  ASSERT_EQ(components->Choices.size(), kPlasmaAtoms.size());
  for (std::size_t i = 0; i < kPlasmaAtoms.size(); ++i) {
    const PlasmaAtom& atom = kPlasmaAtoms[i];
    EXPECT_EQ(components->Choices[i].Of.Symbol, atom.Symbol);
    EXPECT_EQ(ElementOfSymbol(atom.Symbol)->Number, atom.AtomicNumber) << atom.Symbol;
    EXPECT_TRUE(IsPlasmaAtom(atom.AtomicNumber) && IsPlasmaAtom(atom.Symbol)) << atom.Symbol;
  }
  // Symbols keep their letter case; other elements are not the plasma's.
  for (const char* other : {"AR", "o", "Cl", "Kr", "Xx", ""})
    EXPECT_FALSE(IsPlasmaAtom(std::string_view(other))) << other;
  EXPECT_FALSE(IsPlasmaAtom(0));
  EXPECT_FALSE(IsPlasmaAtom(36));
  // The class table names the same atoms.
  EXPECT_EQ(ClassNamed("plasma")->Definition, "plasma atoms (" + std::string(kPlasmaAtomsText) + ") alone");
}

}  // namespace
}  // namespace kalvo::analysis
