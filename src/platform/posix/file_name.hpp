// File names where the operating system (or the WebAssembly host) names
// files by bytes: UTF-8 with '/' separators.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "common/wide_text.hpp"

namespace kalvo::platform {

// The file-name form of a path: its UTF-8, every backslash turned into '/',
// within `room` bytes including the terminator.  Empty when the path holds
// an unpaired surrogate or does not fit: such a path names no file.
std::optional<std::string> FileNameOf(WStringView path, std::size_t room);

}  // namespace kalvo::platform
