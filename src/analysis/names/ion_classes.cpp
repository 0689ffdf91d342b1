#include "analysis/names/ion_classes.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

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

// The plasma class's definition names the plasma's atoms as their list
// does: "plasma atoms (Ar, O, N, H, C) alone".
template <std::size_t N>
struct FixedText {
  std::array<char, N> Characters{};
  constexpr std::string_view View() const { return {Characters.data(), N}; }
};
constexpr std::string_view kPlasmaBefore = "plasma atoms (";
constexpr std::string_view kPlasmaAfter = ") alone";
constexpr auto kPlasmaDefinition = [] {
  FixedText<kPlasmaBefore.size() + kPlasmaAtomsText.size() + kPlasmaAfter.size()> text;
  std::size_t at = 0;
  for (const std::string_view part : {kPlasmaBefore, kPlasmaAtomsText, kPlasmaAfter}) {
    for (const char c : part) text.Characters[at++] = c;
  }
  return text;
}();

// Colours that stay apart for readers with the common colour-vision
// deficiencies; the oxides share a family, as do the halides.
constexpr std::array<IonClass, kRowCount> kClasses{{
    {"doubly charged", "one atom with two charges, at half its mass", "112Cd++ at 56Fe", "#CC79A7", Formation::kParent},
    {"doubly charged polyatomic", "two or more atoms with two charges, at half their mass", "138Ba16O++ at 77Se",
     "#AA4499", Formation::kParent},
    {"isobar", "one atom of another element (elemental)", "87Rb at 87Sr", "#D55E00", Formation::kIonised},
    {"plasma", kPlasmaDefinition.View(), "40Ar16O at 56Fe, 14N14N at 28Si", "#56B4E9", Formation::kBlank},
    {"argide", "argon with another element", "35Cl40Ar at 75As", "#0072B2", Formation::kArgide},
    {"hydroxide", "another element with O and H as its only plasma atoms", "40Ca16O1H at 57Fe", "#009E73",
     Formation::kOxide},
    {"oxide", "another element with one O as its only plasma atom", "48Ca16O at 64Zn", "#E69F00", Formation::kOxide},
    {"dioxide", "another element with two O as its only plasma atoms", "31P16O16O at 63Cu", "#C47900",
     Formation::kOxide},
    {"trioxide", "another element with three O as its only plasma atoms", "31P16O16O16O at 79Br", "#9E6200",
     Formation::kOxide},
    {"hydride", "another element with H as its only plasma atoms", "54Fe1H1H at 56Fe", "#8C7E00", Formation::kHydride},
    {"nitride", "another element with N as its only plasma atoms", "40Ca14N at 54Fe", "#332288", Formation::kNitride},
    {"carbide", "another element with C as its only plasma atoms", "12C40Ca at 52Cr", "#44AA99", Formation::kCarbide},
    {"chloride", "chlorine, with no plasma atom", "23Na35Cl at 58Ni", "#117733", Formation::kSampleAtoms},
    {"fluoride", "fluorine, with no Cl and no plasma atom", "19F40Ca at 59Co", "#88CCEE", Formation::kSampleAtoms},
    {"sulfide", "sulfur, with no Cl, no F and no plasma atom", "32S32S at 64Zn", "#DDCC77", Formation::kSampleAtoms},
    {"other polyatomic", "any other ion of two or more atoms", "40Ca40Ca at 80Se", "#7F7F7F", Formation::kClassFactor},
}};

// Whether an ion holds atoms of these plasma elements and of no other.
bool PlasmaAtomsAre(const IonAtoms& atoms, std::initializer_list<int> elements) {
  for (std::size_t i = 0; i < kPlasmaAtoms.size(); ++i) {
    const bool named = std::find(elements.begin(), elements.end(), kPlasmaAtoms[i].AtomicNumber) != elements.end();
    if ((atoms.Plasma[i] > 0) != named) return false;
  }
  return true;
}

bool Holds(const Formula& formula, int atomicNumber) {
  return std::any_of(formula.Isotopes.begin(), formula.Isotopes.end(),
                     [&](const FormulaIsotope& isotope) { return isotope.AtomicNumber == atomicNumber; });
}

Row RowOf(const Formula& formula) {
  const std::size_t atoms = formula.Isotopes.size();
  if (atoms == 0) return kOtherPolyatomic;
  if (formula.Charge == 2) return atoms == 1 ? kDoublyCharged : kDoublyChargedPolyatomic;
  if (formula.Charge != 1) return kOtherPolyatomic;
  if (atoms == 1) return kIsobar;
  const IonAtoms count(formula);
  if (count.Sample == 0) return kPlasma;
  if (count.Of(kArgon) > 0) return kArgide;
  if (PlasmaAtomsAre(count, {kOxygen, kHydrogen})) return kHydroxide;
  if (PlasmaAtomsAre(count, {kOxygen})) {
    switch (count.Of(kOxygen)) {
      case 1:
        return kOxide;
      case 2:
        return kDioxide;
      case 3:
        return kTrioxide;
      default:
        return kOtherPolyatomic;
    }
  }
  if (PlasmaAtomsAre(count, {kHydrogen})) return kHydride;
  if (PlasmaAtomsAre(count, {kNitrogen})) return kNitride;
  if (PlasmaAtomsAre(count, {kCarbon})) return kCarbide;
  if (PlasmaAtomsAre(count, {})) {
    if (Holds(formula, kChlorine)) return kChloride;
    if (Holds(formula, kFluorine)) return kFluoride;
    if (Holds(formula, kSulfur)) return kSulfide;
  }
  return kOtherPolyatomic;
}

}  // namespace

IonAtoms::IonAtoms(const Formula& formula) {
  for (const FormulaIsotope& isotope : formula.Isotopes) {
    if (const std::optional<std::size_t> at = PlasmaAtomIndex(isotope.AtomicNumber)) {
      if (Plasma[*at] < 255) ++Plasma[*at];
    } else {
      ++Sample;
    }
  }
}

std::size_t IonAtoms::Of(int atomicNumber) const {
  const std::optional<std::size_t> at = PlasmaAtomIndex(atomicNumber);
  return at ? Plasma[*at] : 0;
}

std::size_t IonAtoms::PlasmaCount() const {
  std::size_t count = 0;
  for (const std::uint8_t atoms : Plasma) count += atoms;
  return count;
}

std::span<const IonClass> IonClasses() { return kClasses; }

const IonClass& ClassOf(const Formula& formula) { return kClasses[RowOf(formula)]; }

const IonClass* ClassNamed(std::string_view name) {
  const auto found = std::find_if(kClasses.begin(), kClasses.end(), [&](const IonClass& c) { return c.Name == name; });
  return found == kClasses.end() ? nullptr : &*found;
}

bool TakesElementFactor(const IonClass& ionClass) {
  switch (ionClass.Forms) {
    case Formation::kArgide:
    case Formation::kHydride:
    case Formation::kNitride:
    case Formation::kCarbide:
      return true;
    default:
      return false;
  }
}

bool TakesCallerFactor(const IonClass& ionClass) {
  return ionClass.Forms != Formation::kBlank && ionClass.Forms != Formation::kIonised;
}

}  // namespace kalvo::analysis
