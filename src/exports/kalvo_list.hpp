// What a list handle points at: the element list and its interference
// engine side by side.
#pragma once

#include <cstdint>
#include <optional>

#include "elements/element_list.hpp"
#include "interference/interference_list.hpp"
#include "kalvo.h"

struct KalvoList {
  kalvo::ElementList Elements;
  // Made by the first read that gets as far as making the list's node
  // pool, with the interference file the settings name at that moment.
  std::optional<kalvo::InterferenceList> Interferences;
};

namespace kalvo {

// Fills the handle's element list (see ElementList::ReadElements) and makes
// its interference engine.
std::int32_t ReadElements(KalvoList& handle, const WChar* path);

// The first result of a search of the handle's list; the component entries
// are read from the settings at the first query of the list's life.
std::int32_t FirstInterference(KalvoList& handle, InterferenceRecord& record, double mass, double threshold);

}  // namespace kalvo
