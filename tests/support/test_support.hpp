// Helpers shared by the test programs: wide text from ASCII, and temporary
// folders with files written into them.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "kalvo.h"

namespace kalvo_test {

using WString = std::basic_string<KalvoWideChar>;

inline WString W(std::string_view ascii) {
  WString out;
  for (unsigned char c : ascii) out.push_back(static_cast<KalvoWideChar>(c));
  return out;
}

// Narrows wide text unit by unit (for comparing ASCII results).
inline std::string N(const KalvoWideChar* text) {
  std::string out;
  if (text == nullptr) return out;
  for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

inline std::string N(std::basic_string_view<KalvoWideChar> text) {
  std::string out;
  for (KalvoWideChar c : text) out.push_back(static_cast<char>(c));
  return out;
}

inline WString PathText(const std::filesystem::path& path) {
  WString out;
  for (char16_t c : path.u16string()) out.push_back(static_cast<KalvoWideChar>(c));
  return out;
}

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
      Path_ = std::filesystem::temp_directory_path() / ("kalvo-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(Path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return Path_; }

  std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
    const auto file = Path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path Path_;
};

}  // namespace kalvo_test
