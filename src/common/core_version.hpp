// The version text of the core's C interface (KALVO_GetVersion), which the
// analysis layer reports beside its own.
#pragma once

namespace kalvo {

inline constexpr char kCoreVersionText[] = "unreleased";

}  // namespace kalvo
