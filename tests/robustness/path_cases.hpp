// Paths of an exact length in a temporary folder, for the tests of what a
// path may hold.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "robustness/robustness_support.hpp"

namespace kalvo_test {

// The folder's path as text, with a separator at its end.
inline WString FolderText(const TempDir& dir) { return PathText(dir.path()) + KalvoWideChar('/'); }

// A path of exactly `units` units in the folder: 'e's, then `last`.  The
// three-record file is written under that name, so that a path that opens
// nothing shows as refused rather than missing.
inline WString PathOfLength(const TempDir& dir, std::size_t units, const WString& last = WString()) {
  const WString folder = FolderText(dir);
  const WString name = WString(units - folder.size() - last.size(), 'e') + last;
  std::ofstream(dir.path() / std::filesystem::path(std::u16string(name.begin(), name.end())), std::ios::binary)
      << kThreeRecords;
  return folder + name;
}

}  // namespace kalvo_test
