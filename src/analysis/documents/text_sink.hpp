// Where a streamed answer goes: each piece of text as it is made, so that
// a long answer never stands whole in memory.  The sink returns false when
// it can take no more (a full disk); the writer stops then.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kalvo::analysis {

using TextSink = std::function<bool(std::string_view)>;

// A sink that keeps everything it is given, for answers handed out whole.
inline TextSink SinkInto(std::string& text) {
  return [&text](std::string_view piece) {
    text.append(piece);
    return true;
  };
}

}  // namespace kalvo::analysis
