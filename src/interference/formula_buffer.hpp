// The one process-wide buffer through which every handed-out formula
// passes.  A formula stays valid until the next one is handed out, on any
// list.
#pragma once

#include "common/wide_text.hpp"

namespace kalvo {

inline constexpr std::size_t kFormulaRoom = 260;

// Copies at most 259 units of `formula` and a terminator into the buffer
// and returns it.
const WChar* PublishFormula(WStringView formula);

}  // namespace kalvo
