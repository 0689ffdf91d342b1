#include "analysis/names/ion_classes.hpp"

#include <algorithm>
#include <array>

#include "analysis/names/atomic_numbers.hpp"

namespace kalvo::analysis {
namespace {

enum Row : std::size_t {
  kDoublyCharged,
  kDoublyChargedPolyatomic,
  kIsobar,
  kPlasma,
  kArgide,
  kHydroxide,
  kOxide,
  kDioxide,
  kTrioxide,
  kHydride,
  kNitride,
  kCarbide,
  kChloride,
  kFluoride,
  kSulfide,
  kOtherPolyatomic,
  kRowCount,
};

// Colours that stay apart for readers with the common colour-vision
// deficiencies; the oxides share a family, as do the halides.
constexpr std::array<IonClass, kRowCount> kClasses{{
    {"doubly charged", "one atom with two charges, at half its mass", "112Cd++ at 56Fe", "#CC79A7"},
    {"doubly charged polyatomic", "two or more atoms with two charges, at half their mass", "138Ba16O++ at 77Se",
     "#AA4499"},
    {"isobar", "one atom of another element (elemental)", "87Rb at 87Sr", "#D55E00"},
    {"plasma", "plasma atoms (Ar, N, O, H, C) alone", "40Ar16O at 56Fe, 14N14N at 28Si", "#56B4E9"},
    {"argide", "argon with another element", "35Cl40Ar at 75As", "#0072B2"},
    {"hydroxide", "another element with O and H as its only plasma atoms", "40Ca16O1H at 57Fe",
     "#009E73"},
    {"oxide", "another element with one O as its only plasma atom", "48Ca16O at 64Zn", "#E69F00"},
    {"dioxide", "another element with two O as its only plasma atoms", "31P16O16O at 63Cu",
     "#C47900"},
    {"trioxide", "another element with three O as its only plasma atoms", "31P16O16O16O at 79Br",
     "#9E6200"},
    {"hydride", "another element with H as its only plasma atoms", "54Fe1H1H at 56Fe", "#8C7E00"},
    {"nitride", "another element with N as its only plasma atoms", "40Ca14N at 54Fe", "#332288"},
    {"carbide", "another element with C as its only plasma atoms", "12C40Ca at 52Cr", "#44AA99"},
    {"chloride", "chlorine, with no plasma atom", "23Na35Cl at 58Ni", "#117733"},
    {"fluoride", "fluorine, with no Cl and no plasma atom", "19F40Ca at 59Co", "#88CCEE"},
    {"sulfide", "sulfur, with no Cl, no F and no plasma atom", "32S32S at 64Zn", "#DDCC77"},
    {"other polyatomic", "any other ion of two or more atoms", "40Ca40Ca at 80Se", "#7F7F7F"},
}};

// How many atoms of each kind an ion holds.
struct FormulaAtoms {
  std::size_t Argon = 0, Nitrogen = 0, Oxygen = 0, Hydrogen = 0, Carbon = 0;
  std::size_t Chlorine = 0, Fluorine = 0, Sulfur = 0;
  std::size_t Other = 0;  // of elements outside the plasma, Cl, F and S among them

  explicit FormulaAtoms(const Formula& formula) {
    for (const FormulaIsotope& isotope : formula.Isotopes) {
      switch (isotope.AtomicNumber) {
        case kArgon: ++Argon; break;
        case kNitrogen: ++Nitrogen; break;
        case kOxygen: ++Oxygen; break;
        case kHydrogen: ++Hydrogen; break;
        case kCarbon: ++Carbon; break;
        default:
          ++Other;
          Chlorine += isotope.AtomicNumber == kChlorine;
          Fluorine += isotope.AtomicNumber == kFluorine;
          Sulfur += isotope.AtomicNumber == kSulfur;
      }
    }
  }
  // Whether the plasma atoms present are exactly these.
  bool PlasmaAtomsAre(bool argon, bool nitrogen, bool oxygen, bool hydrogen, bool carbon) const {
    return (Argon > 0) == argon && (Nitrogen > 0) == nitrogen && (Oxygen > 0) == oxygen &&
           (Hydrogen > 0) == hydrogen && (Carbon > 0) == carbon;
  }
};

Row RowOf(const Formula& formula) {
  const std::size_t atoms = formula.Isotopes.size();
  if (atoms == 0) return kOtherPolyatomic;
  if (formula.Charge == 2) return atoms == 1 ? kDoublyCharged : kDoublyChargedPolyatomic;
  if (formula.Charge != 1) return kOtherPolyatomic;
  if (atoms == 1) return kIsobar;
  const FormulaAtoms count(formula);
  if (count.Other == 0) return kPlasma;
  if (count.Argon > 0) return kArgide;
  if (count.PlasmaAtomsAre(false, false, true, true, false)) return kHydroxide;
  if (count.PlasmaAtomsAre(false, false, true, false, false)) {
    switch (count.Oxygen) {
      case 1: return kOxide;
      case 2: return kDioxide;
      case 3: return kTrioxide;
      default: return kOtherPolyatomic;
    }
  }
  if (count.PlasmaAtomsAre(false, false, false, true, false)) return kHydride;
  if (count.PlasmaAtomsAre(false, true, false, false, false)) return kNitride;
  if (count.PlasmaAtomsAre(false, false, false, false, true)) return kCarbide;
  if (count.PlasmaAtomsAre(false, false, false, false, false)) {
    if (count.Chlorine > 0) return kChloride;
    if (count.Fluorine > 0) return kFluoride;
    if (count.Sulfur > 0) return kSulfide;
  }
  return kOtherPolyatomic;
}

}  // namespace

std::span<const IonClass> IonClasses() { return kClasses; }

bool IsPlasmaAtom(int atomicNumber) {
  return atomicNumber == kArgon || atomicNumber == kNitrogen || atomicNumber == kOxygen || atomicNumber == kHydrogen ||
         atomicNumber == kCarbon;
}

bool IsArgon(int atomicNumber) { return atomicNumber == kArgon; }

const IonClass& ClassOf(const Formula& formula) { return kClasses[RowOf(formula)]; }

const IonClass* ClassNamed(std::string_view name) {
  const auto found = std::find_if(kClasses.begin(), kClasses.end(), [&](const IonClass& c) { return c.Name == name; });
  return found == kClasses.end() ? nullptr : &*found;
}

}  // namespace kalvo::analysis
