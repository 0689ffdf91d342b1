#include "interference/component_entries.hpp"

#include <cstdio>
#include <string>

#include "common/decimal_number.hpp"
#include "elements/element_list.hpp"
#include "settings/settings_source.hpp"

namespace kalvo {
namespace {

constexpr WideLiteral kInterferenceSection{"interference"};

WString EntryKey(unsigned index) {
  char text[16];
  std::snprintf(text, sizeof text, "%03u", index);
  return Widen(text);
}

bool IsWhiteSpace(WChar c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// A number after white space, as a "%lf" conversion reads it, in the
// library's decimal form.
std::optional<double> NumberAfterWhiteSpace(WStringView text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  std::string ascii;
  for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i) ascii.push_back(static_cast<char>(text[i]));
  return LeadingDecimal(ascii);
}

}  // namespace

ComponentEntry ParseComponentEntry(WStringView value) {
  ComponentEntry entry;
  const std::size_t comma = value.find(WChar(','));
  if (comma == WStringView::npos) {
    entry.Symbol = WString(value);
  } else {
    entry.Symbol = WString(value.substr(0, comma));
    entry.MinAbundance = NumberAfterWhiteSpace(value.substr(comma + 1));
  }
  return entry;
}

std::vector<ComponentEntry> ReadComponentEntries() {
  std::vector<ComponentEntry> entries;
  for (unsigned index = 0;; ++index) {
    WChar value[kSettingRoom] = {};
    const WString key = EntryKey(index);
    if (!LookUpSetting(kInterferenceSection.c_str(), key.c_str(), value)) break;
    entries.push_back(ParseComponentEntry(WStringView(value, BoundedLength(value, kSettingRoom))));
  }
  return entries;
}

std::vector<InterferenceComponent> DeriveComponents(const std::vector<ComponentEntry>& entries,
                                                    const ElementList& list, double mass, double threshold) {
  std::vector<InterferenceComponent> components;
  for (const ComponentEntry& entry : entries) {
    const double minimum = entry.MinAbundance.value_or(threshold);
    const SymbolCode name = SymbolFromText(entry.Symbol.c_str());
    IsotopeNode cursor;
    IsotopeNode isotope;
    for (std::int32_t found = list.FindElement(isotope, entry.Symbol.c_str(), cursor); found != 0;
         found = ElementList::NextIsotope(isotope, cursor)) {
      if (mass > isotope.Record.Mass && minimum <= isotope.Record.Abundance) {
        components.push_back({name, isotope.Record.Mass, isotope.Record.Abundance, 1.0});
      }
    }
  }
  return components;
}

}  // namespace kalvo
