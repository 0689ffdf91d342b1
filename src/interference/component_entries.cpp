#include "interference/component_entries.hpp"

namespace kalvo {

std::vector<InterferenceComponent> DeriveComponents(const std::vector<ComponentEntry>& entries, const ElementList& list,
                                                    double highMass, double threshold) {
  std::vector<InterferenceComponent> components;
  for (const ComponentEntry& entry : entries) {
    const double minimum = entry.MinAbundance.value_or(threshold);
    const SymbolCode name = SymbolFromText(entry.Symbol.c_str());
    IsotopeNode cursor;
    IsotopeNode isotope;
    for (std::int32_t found = list.FirstOfElement(isotope, entry.Symbol.c_str(), cursor); found != 0;
         found = ElementList::NextIsotope(isotope, cursor)) {
      if (isotope.Record.Mass <= highMass && minimum <= isotope.Record.Abundance) {
        components.push_back({name, isotope.Record.Mass, isotope.Record.Abundance, 1.0});
      }
    }
  }
  return components;
}

}  // namespace kalvo
