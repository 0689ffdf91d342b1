// Settings files that hold binary junk, keys outside their section, values
// beyond the room of 255 characters, or nothing readable at all: whether
// KalvoReadElements, which takes the elements file's path from the
// settings when it is given none, finds the file, and what the list keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalvo.h"
#include "robustness/robustness_support.hpp"
#include "support/environment.hpp"

using namespace kalvo_test;
using namespace std::string_literals;

namespace {

class BadSettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir.Write("elements.els", kThreeRecords); }
  void TearDown() override { UnsetEnvironment("KALVO_SETTINGS"); }

  // A directory setting that joins with the file name into a path of
  // exactly `bytes` bytes: the folder, padded with "/." steps.
  std::string FolderJoiningTo(std::size_t bytes) const {
    std::string folder = dir.path().string();
    const std::size_t length = bytes - std::string("\\elements.els").size();
    while (folder.size() < length) folder += length - folder.size() >= 2 ? "/." : "/";
    return folder;
  }

  TempDir dir;
};

std::string SetupSection(const std::string& folder) {
  return "[Setup]\nLibrpath=" + folder + "\nKalvorname=elements.els\n";
}

// Bytes of every value but the line end, in an order without a pattern.
std::string BinaryJunk(std::size_t size) {
  std::string junk;
  for (std::size_t i = 0; junk.size() < size; ++i) {
    const auto byte = static_cast<char>((i * 167 + 13) % 256);
    if (byte != '\n') junk.push_back(byte);
  }
  return junk;
}

}  // namespace

TEST_F(BadSettingsFiles, OnlyAWellFormedSettingNamesTheElementsFile) {
  const std::string folder = dir.path().string();
  const std::string good = SetupSection(folder);
  struct Case {
    const char* name;
    std::string settings;
    std::int32_t status;
  };
  const Case cases[] = {
      {"the well-formed file", good, 1},
      {"binary junk", BinaryJunk(4096), 0},
      {"binary junk before the section", BinaryJunk(512) + "\n" + good, 1},
      {"binary junk inside the section",
       "[Setup]\n\x01\x02\xFF=\x80\n" + BinaryJunk(256) + "\nLibrpath=" + folder + "\nKalvorname=elements.els\n", 1},
      {"keys without a section", "Librpath=" + folder + "\nKalvorname=elements.els\n", 0},
      {"a key before its section", "Librpath=" + folder + "\n[Setup]\nKalvorname=elements.els\n", 0},
      {"an unclosed section header", "[Setup\nLibrpath=" + folder + "\nKalvorname=elements.els\n", 0},
      {"a directory beyond 255 characters", SetupSection(folder + std::string(300, '/')), 0},
      {"a file name beyond 255 characters",
       "[Setup]\nLibrpath=" + folder + "\nKalvorname=" + std::string(300, 'e') + "\n", 0},
      {"settings that join to a path of 254 bytes", SetupSection(FolderJoiningTo(254)), 1},
      {"settings that join to a path of 255 bytes", SetupSection(FolderJoiningTo(255)), 0},
      {"a zero byte ends a value", "[Setup]\nLibrpath=" + folder + "\0junk\nKalvorname=elements.els\n"s, 1},
      {"a line of a million bytes first", std::string(1 << 20, 'x') + "\n" + good, 1},
      {"an empty file", "", 0},
      {"a byte-order mark alone", "\xEF\xBB\xBF", 0},
      {"carriage returns as the only line ends", "[Setup]\rLibrpath=" + folder + "\rKalvorname=elements.els\r", 0},
      {"UTF-16 text", "\xFF\xFE[\0S\0e\0t\0u\0p\0]\0\n\0"s, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetEnvironment("KALVO_SETTINGS", dir.Write("kalvo.ini", c.settings).string());
    const List list = NewList();
    EXPECT_EQ(KalvoReadElements(list.get(), nullptr), c.status);
    EXPECT_EQ(NamesAndMasses(list.get()), c.status == 1 ? kThreeRecordsRead : std::vector<NameAndMass>{});
    ExpectStillUsable(dir, list.get());
  }

  // Settings that cannot be read at all find nothing.
  for (const auto& unreadable : {dir.path(), dir.path() / "missing.ini"}) {
    SCOPED_TRACE(unreadable.string());
    SetEnvironment("KALVO_SETTINGS", unreadable.string());
    const List list = NewList();
    EXPECT_EQ(KalvoReadElements(list.get(), nullptr), 0);
    ExpectStillUsable(dir, list.get());
  }
}
