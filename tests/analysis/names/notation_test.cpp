// Formulas read back in the one spelling of an ion, and the class each takes.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/names/ion_classes.hpp"
#include "analysis/names/notation.hpp"

namespace kalvo::analysis {
namespace {

struct ClassCase {
  const char* Text;     // as written, in any order
  const char* Spelled;  // the one spelling
  const char* Class;
};

// Every class with the ions that mark its borders: the plasma's own ions
// against those with an atom from elsewhere, one, two and three oxygens,
// mixed ligands, the halides and sulfur alone, charges.
TEST(Notation, EachIonHasOneSpellingAndTheFirstClassThatFits) {
  const ClassCase cases[] = {
      {"112Cd++", "112Cd++", "doubly charged"},
      {"16O138Ba++", "138Ba16O++", "doubly charged polyatomic"},
      {"40Ar40Ar++", "40Ar40Ar++", "doubly charged polyatomic"},
      {"87Rb", "87Rb", "isobar"},
      {"40Ar", "40Ar", "isobar"},
      {"16O40Ar", "40Ar16O", "plasma"},
      {"40Ar38Ar", "38Ar40Ar", "plasma"},
      {"14N14N", "14N14N", "plasma"},
      {"1H16O16O12C", "12C16O16O1H", "plasma"},
      {"40Ar14N2H", "40Ar14N2H", "plasma"},
      {"16O1H", "16O1H", "plasma"},
      {"40Ar12C14N1H", "12C40Ar14N1H", "plasma"},
      {"40Ar35Cl", "35Cl40Ar", "argide"},
      {"40Ar23Na", "23Na40Ar", "argide"},
      {"1H16O40Ca", "40Ca16O1H", "hydroxide"},
      {"32S16O16O1H", "32S16O16O1H", "hydroxide"},
      {"16O48Ca", "48Ca16O", "oxide"},
      {"16O35Cl", "35Cl16O", "oxide"},
      {"16O31P16O", "31P16O16O", "dioxide"},
      {"31P16O16O16O", "31P16O16O16O", "trioxide"},
      {"31P16O16O16O16O", "31P16O16O16O16O", "other polyatomic"},
      {"1H54Fe1H", "54Fe1H1H", "hydride"},
      {"14N40Ca", "40Ca14N", "nitride"},
      {"40Ca12C", "12C40Ca", "carbide"},
      {"28Si14N16O", "28Si14N16O", "other polyatomic"},
      {"35Cl23Na", "23Na35Cl", "chloride"},
      {"35Cl37Cl", "35Cl37Cl", "chloride"},
      {"32S35Cl", "32S35Cl", "chloride"},
      {"40Ca19F", "19F40Ca", "fluoride"},
      {"32S32S", "32S32S", "sulfide"},
      {"40Ca40Ca", "40Ca40Ca", "other polyatomic"},
      // Not of the notation: written as they are, of no class but the last.
      {"CO2", "", "other polyatomic"},
      {"40Ar16", "", "other polyatomic"},
      {"", "", "other polyatomic"},
      {"40ar", "", "other polyatomic"},
  };
  for (const ClassCase& c : cases) {
    const Formula formula = ReadFormula(c.Text);
    EXPECT_EQ(formula.Text(), c.Spelled) << c.Text;
    EXPECT_EQ(ClassOf(formula).Name, c.Class) << c.Text;
  }
  // Every class is reached, and each name is defined once.
  for (const IonClass& known : IonClasses()) {
    EXPECT_EQ(ClassNamed(known.Name), &known);
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const ClassCase& c) {
      return c.Class == known.Name;
    })) << known.Name;
  }
  // A symbol is read with its letter case: "CO" is carbon and oxygen,
  // "Co" cobalt, "CO" as one symbol no element.
  EXPECT_EQ(ReadFormula("59Co").Isotopes.at(0).AtomicNumber, 27);
}

TEST(Notation, TheSpellingIsTheSameInEveryOrderOfTheAtoms) {
  const std::vector<FormulaIsotope> atoms = {{"H", 1, 1},  {"O", 16, 8},   {"Ar", 40, 18}, {"C", 12, 6},
                                             {"N", 14, 7}, {"Cl", 35, 17}, {"O", 18, 8},   {"H", 2, 1}};
  const std::string spelled = SpelledFormula(atoms, 1).Text();
  EXPECT_EQ(spelled, "12C35Cl40Ar14N16O18O1H2H");
  std::vector<FormulaIsotope> shuffled = atoms;
  std::mt19937 random(20);
  for (int round = 0; round < 50; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    EXPECT_EQ(SpelledFormula(shuffled, 1).Text(), spelled);
    EXPECT_EQ(ReadFormula(SpelledFormula(shuffled, 2).Text()).Text(), spelled + "++");
  }
}

}  // namespace
}  // namespace kalvo::analysis
