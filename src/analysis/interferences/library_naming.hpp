// What the library's own search calls a combination the layer found: its
// formula text ("Ar40O16") and the plain product of its isotopes'
// abundances (KalvoInterferenceAbundance), made from the layer's row
// without running that search.
//
// The library's search keeps, of each multiset of isotopes, the first
// ordering of its components in the order of trial (search_window.hpp)
// that lies in the window and reaches the threshold, and gives that
// ordering's formula, mass and product, each built one component at a
// time in the ordering's digits (AccumulateComponent).  Its components are
// the isotopes of each component entry in the list's order up to the
// window's high end, of at least the entry's minimum or the threshold.  A
// row's few atoms have a few orderings, so the first that passes is found
// by trying them in that order: the same ordering, text and product, bit
// for bit, as the search gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/names/components.hpp"
#include "interference/interference_item.hpp"
#include "interference/search_window.hpp"

namespace kalvo::analysis {

struct LibraryNaming {
  std::string Formula;     // UTF-8
  double Abundance = 0.0;  // the plain product, a fraction of 1
};

// The library's components of a question's component list, every isotope
// of each, with what picks them in a window; and for each isotope of the
// layer's search the library's components of that isotope.
class LibraryComponents {
 public:
  LibraryComponents() = default;
  // `listed` are each component's isotopes as the elements file's list
  // holds them (ElementData::IsotopesOf), `layerIsotopes` the layer's
  // isotopes of each (ComponentIsotopes::Facts), both parallel to
  // `components`.
  LibraryComponents(const std::vector<ComponentChoice>& components,
                    const std::vector<std::vector<IsotopeFacts>>& listed,
                    const std::vector<std::vector<IsotopeFacts>>& layerIsotopes);

  // The library's name of a combination of the layer's isotopes in the
  // library's window of a search at `thresholdPercent`; none where the
  // library's search lists no such combination (doubly charged ions, more
  // than three atoms, an isotope that is no component of it there, or no
  // ordering that passes).
  std::optional<LibraryNaming> Naming(const Combination& combination, const SearchWindow& window,
                                      double thresholdPercent) const;

 private:
  struct Component {
    InterferenceComponent Of;
    std::optional<double> MinimumPercent;  // the entry's own; none: the threshold's
    std::uint64_t RawMassBits = 0;
  };
  std::vector<Component> Components_;
  // [element][isotope]: positions in Components_, ascending.
  std::vector<std::vector<std::vector<std::uint32_t>>> OfIsotope_;
  // [element][isotope]: the layer's isotope as the library's items name it
  // (folded record symbol, raw mass bits).
  std::vector<std::vector<std::pair<SymbolCode, std::uint64_t>>> LayerKeys_;
};

}  // namespace kalvo::analysis
