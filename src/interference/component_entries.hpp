// The components' settings: entries "000", "001", ... of section
// "interference", each an element symbol and optionally a comma and a
// minimum abundance in percent.
#pragma once

#include <optional>
#include <vector>

#include "common/wide_text.hpp"
#include "interference/interference_item.hpp"

namespace kalvo {

class ElementList;

struct ComponentEntry {
  WString Symbol;                       // the text before the first comma
  std::optional<double> MinAbundance;   // percent; the query's threshold when absent
};

// Reads the entries from the first key up to the first missing one.
std::vector<ComponentEntry> ReadComponentEntries();

// Parses one entry's value ("Ar", "Ar,1").
ComponentEntry ParseComponentEntry(WStringView value);

// The components of one query: for each entry in order, the isotopes of its
// element, in the list's order, that are strictly lighter than `mass` and
// whose abundance reaches the entry's minimum (or `threshold`).  The walk
// uses a cursor of its own; the list's iterations are left alone.
std::vector<InterferenceComponent> DeriveComponents(const std::vector<ComponentEntry>& entries,
                                                    const ElementList& list, double mass, double threshold);

}  // namespace kalvo
