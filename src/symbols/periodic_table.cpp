#include "symbols/periodic_table.hpp"

#include <iterator>

namespace kalvo {
namespace {

constexpr PeriodicEntry Entry(const char* symbol, const char* name) {
  PeriodicEntry entry{};
  const auto first = static_cast<unsigned char>(symbol[0]);
  const auto second = static_cast<unsigned char>(symbol[1]);
  // One-letter symbols are stored in table form, the letter in the low byte.
  entry.code = second == 0 ? static_cast<SymbolCode>(first) : static_cast<SymbolCode>(first * 256u + second);
  for (std::size_t i = 0; name[i] != 0 && i + 1 < std::size(entry.name); ++i) {
    entry.name[i] = static_cast<WChar>(static_cast<unsigned char>(name[i]));
  }
  return entry;
}

// The names are the library's own texts, spelling included.
constexpr PeriodicEntry kPeriodicTable[] = {
    Entry("**", "*"),          Entry("H", "Hydrogen"),     Entry("He", "Helium"),      Entry("Li", "Lithium"),
    Entry("Be", "Beryllium"),  Entry("B", "Boron"),        Entry("C", "Carbon"),       Entry("N", "Nitrogen"),
    Entry("O", "Oxygen"),      Entry("F", "Fluorine"),     Entry("Ne", "Neon"),        Entry("Na", "Sodium"),
    Entry("Mg", "Magnesium"),  Entry("Al", "Aluminum"),    Entry("Si", "Silicon"),     Entry("P", "Phosphorus"),
    Entry("S", "Sulfur"),      Entry("Cl", "Clorine"),     Entry("Ar", "Argon"),       Entry("K", "Potassium"),
    Entry("Ca", "Calcium"),    Entry("Sc", "Scandium"),    Entry("Ti", "Titanium"),    Entry("V", "Vanadium"),
    Entry("Cr", "Chromium"),   Entry("Mn", "Manganese"),   Entry("Fe", "Iron"),        Entry("Co", "Cobalt"),
    Entry("Ni", "Nickel"),     Entry("Cu", "Copper"),      Entry("Zn", "Zinc"),        Entry("Ga", "Gallium"),
    Entry("Ge", "Germanium"),  Entry("As", "Arsenic"),     Entry("Se", "Selenium"),    Entry("Br", "Bromine"),
    Entry("Kr", "Krypton"),    Entry("Rb", "Rubidium"),    Entry("Sr", "Strontium"),   Entry("Y", "Yttrium"),
    Entry("Zr", "Zirconium"),  Entry("Nb", "Niobium"),     Entry("Mo", "Molybdenum"),  Entry("Tc", "Technetium"),
    Entry("Ru", "Ruthenium"),  Entry("Rh", "Rhodium"),     Entry("Pd", "Palladium"),   Entry("Ag", "Silver"),
    Entry("Cd", "Cadmium"),    Entry("In", "Indium"),      Entry("Sn", "Tin"),         Entry("Sb", "Antimony"),
    Entry("Te", "Tellurium"),  Entry("I", "Iodine"),       Entry("Xe", "Xenon"),       Entry("Cs", "Caesium"),
    Entry("Ba", "Barium"),     Entry("La", "Lanthanum"),   Entry("Ce", "Cerium"),      Entry("Pr", "Praseodymium"),
    Entry("Nd", "Neodymium"),  Entry("Pm", "Promethium"),  Entry("Sm", "Samarium"),    Entry("Eu", "Europium"),
    Entry("Gd", "Gadolinium"), Entry("Tb", "Terbium"),     Entry("Dy", "Dysprosium"),  Entry("Ho", "Holmium"),
    Entry("Er", "Erbium"),     Entry("Tm", "Thulium"),     Entry("Yb", "Ytterbium"),   Entry("Lu", "Lutetium"),
    Entry("Hf", "Hafnium"),    Entry("Ta", "Tantalum"),    Entry("W", "Tungsten"),     Entry("Re", "Rhenium"),
    Entry("Os", "Osmium"),     Entry("Ir", "Iridium"),     Entry("Pt", "Platinum"),    Entry("Au", "Gold"),
    Entry("Hg", "Mercury"),    Entry("Tl", "Thallium"),    Entry("Pb", "Lead"),        Entry("Bi", "Bismuth"),
    Entry("Po", "Polonium"),   Entry("At", "Astatine"),    Entry("Rn", "Radon"),       Entry("Fr", "Francium"),
    Entry("Ra", "Radium"),     Entry("Ac", "Actinium"),    Entry("Th", "Thorium"),     Entry("Pa", "Protactinium"),
    Entry("U", "Uranium"),     Entry("Np", "Neptunium"),   Entry("Pu", "Plutonium"),   Entry("Am", "Americium"),
    Entry("Cm", "Curium"),     Entry("Bk", "Berkelium"),   Entry("Cf", "Californium"), Entry("Es", "Einsteinium"),
    Entry("Fm", "Fermium"),    Entry("Md", "Mendelevium"), Entry("No", "Nobelium"),    Entry("Lr", "Lawrencium"),
};

static_assert(std::size(kPeriodicTable) == 104);

}  // namespace

std::size_t PeriodicTableSize() { return std::size(kPeriodicTable); }

const PeriodicEntry* PeriodicEntryOf(std::uint16_t number) {
  return number < std::size(kPeriodicTable) ? &kPeriodicTable[number] : nullptr;
}

std::uint16_t AtomicNumberOf(SymbolCode code) {
  const SymbolCode folded = FoldSymbol(code);
  for (std::size_t i = 1; i < std::size(kPeriodicTable); ++i) {
    if (FoldSymbol(kPeriodicTable[i].code) == folded) return static_cast<std::uint16_t>(i);
  }
  return 0;
}

}  // namespace kalvo
