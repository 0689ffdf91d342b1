// The one barrier between the C interface and the C++ internals: whatever
// an internal call throws becomes the export's specified failure value.
#pragma once

#include <utility>

namespace kalvo {

template <class Result, class Body>
Result Guarded(Result onFailure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return onFailure;
  }
}

template <class Body>
void GuardedVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace kalvo
