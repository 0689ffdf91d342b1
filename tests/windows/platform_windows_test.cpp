// The Windows side of the platform seam: files opened by their wide names
// whatever the ANSI code page, within rooms counted in UTF-16 units, and
// the string table in a program that links the library statically.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.hpp"
#include "support/test_support.hpp"

namespace {

using kalvo::platform::LoadModuleString;
using kalvo::platform::OpenTextForReading;
using kalvo::platform::OpenTextForWriting;
using kalvo_test::N;
using kalvo_test::PathText;
using kalvo_test::TempDir;
using kalvo_test::W;
using kalvo_test::WString;

constexpr const char* kRecord = "H 1.0078250319 99.9885 1.0\n";

// A folder named in Greek and Chinese, which no Western code page holds.
const std::filesystem::path kForeignFolder = L"\x03A9\x03BC\x03AD\x03B3\x03B1 \x6570\x636E";

// Writes the one record under a wide name.
std::filesystem::path WriteRecord(const std::filesystem::path& file) {
  std::ofstream(file, std::ios::binary) << kRecord;
  return file;
}

TEST(WindowsFiles, NamesOutsideTheAnsiCodePageOpen) {
  ASSERT_NE(GetACP(), static_cast<UINT>(CP_UTF8)) << "the test needs a code page that lacks Greek";
  TempDir dir;
  std::filesystem::create_directory(dir.path() / kForeignFolder);
  const std::filesystem::path file = WriteRecord(dir.path() / kForeignFolder / "elements.els");
  // A character beyond the basic plane: a surrogate pair.
  const std::filesystem::path astral = WriteRecord(dir.path() / L"\xD83D\xDE00.els");
  WString slashed = PathText(file);
  for (auto& unit : slashed) {
    if (unit == '\\') unit = '/';
  }
  for (const WString& path : {PathText(file), slashed, PathText(astral)}) {
    const kalvo::platform::File opened = OpenTextForReading(path, 255);
    ASSERT_NE(opened, nullptr) << N(path.c_str());
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, opened.get()), nullptr);
    EXPECT_STREQ(line, kRecord);
  }
  // Written under such a name, the file is where the name says.
  const std::filesystem::path written = dir.path() / kForeignFolder / L"\x03A9.log";
  EXPECT_NE(OpenTextForWriting(PathText(written), 256), nullptr);
  EXPECT_TRUE(std::filesystem::exists(written));
}

TEST(WindowsFiles, TheRoomCountsUtf16UnitsAndAnUnpairedSurrogateNamesNoFile) {
  TempDir dir;
  const WString folder = PathText(dir.path()) + WString{'\\'};
  // A name of Greek letters: one unit each, however many bytes another
  // encoding would give them.
  const WString greek = PathText(WriteRecord(dir.path() / (std::wstring(20, L'\x03A9') + L".els")));
  EXPECT_NE(OpenTextForReading(greek, greek.size() + 1), nullptr);
  EXPECT_EQ(OpenTextForReading(greek, greek.size()), nullptr);  // no room for the terminator
  EXPECT_EQ(OpenTextForReading(WString(), 255), nullptr);

  // One of these would name a.els were its surrogate dropped.
  WriteRecord(dir.path() / "a.els");
  const WString unpaired[] = {
      folder + WString{0xD800} + W(".els"),
      folder + W("a.els") + WString{0xD83D},
      folder + WString{0xDC00} + W(".els"),
      folder + WString{0xDE00, 0xD83D} + W(".els"),
  };
  for (const WString& path : unpaired) {
    EXPECT_EQ(OpenTextForReading(path, 255), nullptr) << N(path.c_str());
    EXPECT_EQ(OpenTextForWriting(path, 255), nullptr) << N(path.c_str());
  }
}

TEST(WindowsFiles, ALookAlikeNameDoesNotOpenTheFileItResembles) {
  TempDir dir;
  const std::filesystem::path plain = dir.Write("a.els", kRecord);
  EXPECT_NE(OpenTextForReading(PathText(plain), 255), nullptr);
  EXPECT_EQ(OpenTextForReading(PathText(dir.path() / L"\x0101.els"), 255), nullptr);  // a with macron
  EXPECT_EQ(OpenTextForReading(PathText(dir.path()) + WString{0xFF3C} + W("a.els"), 255),
            nullptr);  // a fullwidth reverse solidus is no separator
}

TEST(WindowsModuleStrings, AProgramThatLinksTheCoreHoldsTheStringTable) {
  struct Case {
    unsigned id;
    const char* text;
  };
  const Case cases[] = {{20102, "FILENAMES"}, {20103, "CONTROL"}, {20122, "LOGFILE"}, {20123, "LASTMASS"}};
  for (const Case& c : cases) {
    wchar_t text[32];
    EXPECT_EQ(LoadModuleString(c.id, text, 32), static_cast<int>(std::strlen(c.text))) << c.id;
    EXPECT_EQ(N(text), c.text);
  }
  wchar_t text[32] = L"unchanged";
  EXPECT_EQ(LoadModuleString(20104, text, 32), 0);
  EXPECT_EQ(N(text), "");
  EXPECT_EQ(LoadModuleString(20102, text, 4), 3);
  EXPECT_EQ(N(text), "FIL");
}

}  // namespace
