// Reading a whole file into memory, for the platform implementations.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace kalvo::platform {

// Everything from the file's position to its end; nothing when a read
// fails part way.
inline std::optional<std::string> ReadContents(std::FILE* file) {
  std::string contents;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) contents.append(chunk, got);
  if (std::ferror(file)) return std::nullopt;
  return contents;
}

}  // namespace kalvo::platform
