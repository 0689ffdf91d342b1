// What the fuzz targets share: a scratch folder for the files they write,
// wide text made from raw bytes, and a check that ends the run when the
// library breaks one of its promises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kalvo.h"

namespace kalvo_fuzz {

// The input as 8-bit text.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The contents of a file, or nothing when it does not read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes `bytes` to a file of this name in the process's scratch folder,
// which goes with the process, and returns its path.
std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes);

// UTF-16 text from bytes taken two at a time, low byte first (an odd last
// byte is dropped), with a zero unit after them.  The buffer is exactly
// that long, so a read past the terminator leaves the allocation.
std::vector<KalvoWideChar> WideText(std::string_view bytes);

// Prints what broke and aborts, which the fuzzer and the replay driver both
// report as a failure of the input.
[[noreturn]] void Fail(const char* what);
inline void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The input's two parts around its first separator line "%%": the part
// before it (empty when there is none) and the part after it (the whole
// input when there is none).
struct SplitInput {
  std::string_view head;
  std::string_view body;
};
SplitInput SplitAtSeparator(std::string_view input);

}  // namespace kalvo_fuzz
