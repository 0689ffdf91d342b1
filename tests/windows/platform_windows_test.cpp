// The Windows side of the platform seam: file names in the ANSI code page,
// and the string table in a program that links the library statically.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "support/test_support.hpp"

namespace {

using kalvo::platform::FileNameOf;
using kalvo::platform::LoadModuleString;
using kalvo::platform::OpenTextForReading;
using kalvo_test::N;
using kalvo_test::PathText;
using kalvo_test::TempDir;

TEST(WindowsFileNames, ConvertToTheAnsiCodePageWithinTheRoom) {
  struct Case {
    const wchar_t* path;
    std::size_t room;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {L"C:\\data\\elements.els", 255, "C:\\data\\elements.els"},
      {L"", 255, ""},
      {L"abcd", 5, "abcd"},
      {L"abcd", 4, std::nullopt},              // no room for the terminator
      {L"\xD83D\xDE00.els", 255, std::nullopt},  // U+1F600: no ANSI code page holds it
      {L"\xD800.els", 255, std::nullopt},        // an unpaired surrogate
      // Characters that best-fit mapping would turn into look-alikes.
      {L"\x0101.els", 255, std::nullopt},          // a with macron, not 'a'
      {L"data\xFF0F..\xFF0Fx", 255, std::nullopt},  // fullwidth solidus, not '/'
      {L"data\xFF3Cx", 255, std::nullopt},          // fullwidth reverse solidus, not '\\'
      {L"\x221E", 255, std::nullopt},              // infinity, not '8'
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameOf(c.path, c.room), c.name) << N(c.path);
}

TEST(WindowsFileNames, ComposeAccentsThatTheCodePageHoldsComposed) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs the ANSI code page 1252";
  EXPECT_EQ(FileNameOf(L"cafe\x0301.els", 255), "caf\xE9.els");
}

TEST(WindowsFileNames, ALookAlikeNameDoesNotOpenTheFileItResembles) {
  TempDir dir;
  const std::filesystem::path plain = dir.Write("a.els", "H 1.0078250319 99.9885 1.0\n");
  EXPECT_NE(OpenTextForReading(PathText(plain), 255), nullptr);
  EXPECT_EQ(OpenTextForReading(PathText(dir.path() / L"\x0101.els"), 255), nullptr);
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
