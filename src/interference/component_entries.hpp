// The components of one query, derived from the component entries and the
// isotopes of an element list.
#pragma once

#include <vector>

#include "elements/element_list.hpp"
#include "interference/interference_item.hpp"
#include "settings/library_settings.hpp"

namespace kalvo {

// For each entry in order, the isotopes of its element, in the list's
// order, whose mass is at most `highMass` and whose abundance reaches the
// entry's minimum (or `threshold`).  The walk uses a cursor of its own; the
// list's iterations are left alone.
std::vector<InterferenceComponent> DeriveComponents(const std::vector<ComponentEntry>& entries, const ElementList& list,
                                                    double highMass, double threshold);

}  // namespace kalvo
