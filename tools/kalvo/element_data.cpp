#include "element_data.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "tool_error.hpp"

namespace kalvo::tool {
namespace {

constexpr std::size_t kLongestLibraryPath = 255;

}  // namespace

WideText LibraryPath(const std::string& path, const std::string& what) {
  std::optional<WideText> wide = WideFromUtf8(path);
  if (!wide) throw DataError(what + " path is not UTF-8: " + path);
  if (wide->size() > kLongestLibraryPath) {
    throw DataError(what + " path is longer than " + std::to_string(kLongestLibraryPath) + " characters: " + path);
  }
  return *wide;
}

void RequireReadableFile(const std::string& path, const std::string& what) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw DataError(what + " is a directory: " + path);
  if (!std::ifstream(path)) throw DataError("cannot open " + what + ": " + path);
}

ListHandle ReadElementList(const std::string& path) {
  const WideText libraryPath = LibraryPath(path, "elements file");
  RequireReadableFile(path, "elements file");
  ListHandle list(KalvoCreateList());
  if (!list) throw DataError("out of memory");
  if (KalvoReadElements(list.get(), libraryPath.c_str()) == 0) {
    throw DataError("cannot read elements file " + path + ": it holds no isotope or a record that cannot be read");
  }
  return list;
}

}  // namespace kalvo::tool
