// One interference search, configured by value: everything an element
// list's isotopes and an interference file put within the window of a
// query.  It reads no process-wide state, so separate callers may run it
// at once on separate lists.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "common/wide_text.hpp"
#include "elements/element_list.hpp"
#include "interference/interference_file.hpp"
#include "interference/interference_item.hpp"
#include "interference/search_window.hpp"
#include "settings/library_settings.hpp"

namespace kalvo {

// What a search is configured with: the interference file (none: no file
// entries) and the component entries, in their order.
struct InterferenceSetup {
  std::optional<WString> InterferencePath;
  std::vector<ComponentEntry> Entries;
};

// A search's window, the components it combined, and its results: file
// entries and combinations in ascending mass, file entries first among
// equal masses.  The results' formulas view the search's own text (File
// and Combinations), so it moves but is not copied.
struct InterferenceSearch {
  SearchWindow Window;
  std::vector<InterferenceComponent> Components;
  std::vector<InterferenceItem> Items;
  // What the formulas view.
  std::shared_ptr<const IntfEntries> File;
  std::unique_ptr<WChar[]> CombinationText;
};

// The window of a query: its mass +- kWindowHalfWidth, and the threshold
// (percent) as a fraction.
SearchWindow WindowAround(double mass, double threshold);

// Searches at `mass` with `threshold` (percent).  The components are the
// entries' isotopes in `isotopes` up to the window's high end.  A mass or
// threshold that is not a number finds nothing.
InterferenceSearch SearchInterferences(const InterferenceSetup& setup, const ElementList& isotopes, double mass,
                                       double threshold);

}  // namespace kalvo
