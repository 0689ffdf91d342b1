// The one barrier between the C interface and the C++ internals: whatever
// an internal call throws becomes the export's specified failure value.
// Built without exceptions (the WebAssembly target), nothing can throw: the
// barrier is a plain call, and a failed allocation stops the program.
// Every export checks its null arguments before it enters the barrier:
// those checks cannot throw, and a null handle returns at once.
#pragma once

#include <utility>

namespace kalvo {

template <class Result, class Body>
Result Guarded([[maybe_unused]] Result onFailure, Body&& body) noexcept {
#if defined(__cpp_exceptions)
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return onFailure;
  }
#else
  return std::forward<Body>(body)();
#endif
}

template <class Body>
void GuardedVoid(Body&& body) noexcept {
#if defined(__cpp_exceptions)
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
#else
  std::forward<Body>(body)();
#endif
}

}  // namespace kalvo
