// The threads a streamed answer of many targets is made on
// (common/ordered_work.hpp).
#pragma once

#include <algorithm>

#include "common/ordered_work.hpp"
#include "platform/platform.hpp"

namespace kalvo::analysis {

// The threads "one a processor" comes to at most: each holds a target's
// answer and text (up to about 10 MB for the longest of a whole table),
// and more than this gain little on one.
inline constexpr unsigned kMostProcessorThreads = 8;

// The threads `asked` stands for: 0 is one a processor this process may
// run on, up to kMostProcessorThreads; any other number itself, up to
// kMostWorkThreads.
inline unsigned AnswerThreads(unsigned asked) {
  if (asked == 0) return std::clamp(platform::UsableProcessors(), 1u, kMostProcessorThreads);
  return std::min(asked, kMostWorkThreads);
}

}  // namespace kalvo::analysis
