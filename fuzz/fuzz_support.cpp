#include "fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/test_support.hpp"

namespace kalvo_fuzz {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes) {
  static const kalvo_test::TempDir scratch;
  return scratch.Write(name, bytes);
}

std::vector<KalvoWideChar> WideText(std::string_view bytes) {
  std::vector<KalvoWideChar> text;
  text.reserve(bytes.size() / 2 + 1);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto low = static_cast<unsigned char>(bytes[i]);
    const auto high = static_cast<unsigned char>(bytes[i + 1]);
    text.push_back(static_cast<KalvoWideChar>(high << 8 | low));
  }
  text.push_back(0);
  text.shrink_to_fit();
  return text;
}

void Fail(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

SplitInput SplitAtSeparator(std::string_view input) {
  if (input.starts_with("%%\n")) return {std::string_view(), input.substr(3)};
  const std::size_t at = input.find("\n%%\n");
  if (at == std::string_view::npos) return {std::string_view(), input};
  return {input.substr(0, at + 1), input.substr(at + 4)};
}

}  // namespace kalvo_fuzz
