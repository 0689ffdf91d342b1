// Reading a whole file into memory, within a bound, and saying in a
// person's words why a file does not open.
#pragma once

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

namespace kalvo::platform {

enum class ReadEnd {
  kWhole,    // the file was read to its end
  kTooLong,  // it goes on beyond the bound; what was read is dropped
  kFailed,   // a read failed part way
};

// Everything from the file's position to its end into `contents`, if it
// holds at most `limit` bytes.
inline ReadEnd ReadContents(std::FILE* file, std::size_t limit, std::string& contents) {
  contents.clear();
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    if (got > limit - contents.size()) {
      contents.clear();
      return ReadEnd::kTooLong;
    }
    contents.append(chunk, got);
  }
  if (std::ferror(file)) {
    contents.clear();
    return ReadEnd::kFailed;
  }
  return ReadEnd::kWhole;
}

// The same, nothing when a read fails or the file is longer than `limit`.
inline std::optional<std::string> ReadContents(std::FILE* file, std::size_t limit) {
  std::string contents;
  if (ReadContents(file, limit, contents) != ReadEnd::kWhole) return std::nullopt;
  return contents;
}

// Why a file did not open or read, from the error number the C library
// left: the reasons a person can act on, else a general one.
inline const char* ReasonOfError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file or directory";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a directory";
    default:
      return "it does not open";
  }
}

}  // namespace kalvo::platform
