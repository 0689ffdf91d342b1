// What a list handle points at.  The exports turn the opaque handle into
// the element list here and nowhere else.
#pragma once

#include "elements/element_list.hpp"
#include "kalvo.h"

struct KalvoList {
  kalvo::ElementList list;
};

namespace kalvo {

inline ElementList* ListOf(KalvoList* handle) { return handle == nullptr ? nullptr : &handle->list; }

}  // namespace kalvo
