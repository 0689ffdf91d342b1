// The components of an interference question as the layer's combination
// search takes them: for each component element, its isotopes of the
// elements file in ascending mass, each once, that reach the component's
// own minimum abundance.  Without a minimum of its own every isotope takes
// part: the threshold is on the ion's abundance, not on its atoms'.
#pragma once

#include <vector>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/interferences/library_naming.hpp"
#include "analysis/names/components.hpp"

namespace kalvo::analysis {

struct ComponentIsotopes {
  // Parallel to the search's elements: the facts of each isotope.
  std::vector<std::vector<IsotopeFacts>> Facts;
  std::vector<SearchElement> Elements;
  // What the library's search calls their combinations.
  LibraryComponents Library;
};

// Argon and oxygen are the partners of doubly charged polyatomics; the
// elements other than those of the plasma gases (H, C, N, O, Ar) form them.
ComponentIsotopes IsotopesOfComponents(const ElementData& data, const std::vector<ComponentChoice>& components);

}  // namespace kalvo::analysis
