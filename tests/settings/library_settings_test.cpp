// What the library's settings say, read against a source the caller names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/ini_file_source.hpp"
#include "settings/library_settings.hpp"
#include "support/map_settings.hpp"
#include "support/test_support.hpp"

using kalvo_test::N;
using kalvo_test::W;

namespace {

std::optional<std::string> Text(const std::optional<kalvo::WString>& value) {
  if (!value) return std::nullopt;
  return N(value->c_str());
}

}  // namespace

TEST(LibrarySettings, PathsFromAnExplicitSource) {
  kalvo_test::MapSource source;
  EXPECT_EQ(kalvo::ElementsPathOf(source), std::nullopt);  // no folder
  EXPECT_EQ(kalvo::InterferencePathOf(source), std::nullopt);
  source.Set("Setup", "Librpath", "/data");
  EXPECT_EQ(kalvo::ElementsPathOf(source), std::nullopt);  // a folder without a name
  source.Set("Setup", "Kalvorname", "mine.els");
  source.Set("Setup", "IntfLibrname", "mine.ils");
  EXPECT_EQ(Text(kalvo::ElementsPathOf(source)), "/data\\mine.els");
  EXPECT_EQ(Text(kalvo::InterferencePathOf(source)), "/data\\mine.ils");
  source.Set("CONTROL", "LASTMASS", "0");
  EXPECT_EQ(kalvo::InterferencePathOf(source), std::nullopt);
  source.Set("CONTROL", "LASTMASS", "none");  // no digits: the default stands
  EXPECT_EQ(Text(kalvo::InterferencePathOf(source)), "/data\\mine.ils");
}

// A value that fills the whole capacity may have been cut: as a path, or
// as a part of one, it names no file.  One unit less still does.
TEST(LibrarySettings, AValueThatFillsTheCapacityNamesNoFile) {
  kalvo_test::MapSource source;
  source.Set("FILENAMES", "LOGFILE", std::string(254, 'd'));
  EXPECT_EQ(Text(kalvo::LogFilePathOf(source)), std::string(254, 'd'));
  source.Set("FILENAMES", "LOGFILE", std::string(255, 'd'));
  EXPECT_EQ(kalvo::LogFilePathOf(source), std::nullopt);
  source.Set("FILENAMES", "LOGFILE", std::string(256, 'd') + ".log");
  EXPECT_EQ(kalvo::LogFilePathOf(source), std::nullopt);
  source.Set("Setup", "Librpath", "/d");
  source.Set("Setup", "IntfLibrname", std::string(252, 'n'));  // 255 joined
  EXPECT_EQ(Text(kalvo::InterferencePathOf(source)), "/d\\" + std::string(252, 'n'));
  source.Set("Setup", "IntfLibrname", std::string(253, 'n'));
  EXPECT_EQ(kalvo::InterferencePathOf(source), std::nullopt);
}

TEST(LibrarySettings, ComponentEntriesInKeyOrderUpToTheFirstGap) {
  kalvo_test::MapSource source;
  source.Set("interference", "000", "Ar");
  source.Set("interference", "001", "O, 0.5");
  source.Set("interference", "002", "N,abc");
  source.Set("interference", "004", "H");
  const std::vector<kalvo::ComponentEntry> entries = kalvo::ComponentEntriesOf(source);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(N(entries[0].Symbol.c_str()), "Ar");
  EXPECT_EQ(entries[0].MinAbundance, std::nullopt);
  EXPECT_EQ(N(entries[1].Symbol.c_str()), "O");
  EXPECT_EQ(entries[1].MinAbundance, 0.5);
  EXPECT_EQ(entries[2].MinAbundance, std::nullopt);
}

TEST(LibrarySettings, AnIniFileOnAGivenPath) {
  kalvo_test::TempDir dir;
  const auto path =
      dir.Write("my.ini", "[Setup]\r\nLibrpath = /opt/data\r\nKalvorname=elements.els\r\n[interference]\n000=Fe\n");
  kalvo::IniFileSource source(kalvo_test::PathText(path));
  EXPECT_EQ(Text(kalvo::ElementsPathOf(source)), "/opt/data\\elements.els");
  ASSERT_EQ(kalvo::ComponentEntriesOf(source).size(), 1u);
  // Read at every lookup.
  dir.Write("my.ini", "[Setup]\nLibrpath=/other\nKalvorname=elements.els\n");
  EXPECT_EQ(Text(kalvo::ElementsPathOf(source)), "/other\\elements.els");
  kalvo::IniFileSource missing(kalvo_test::PathText(dir.path() / "missing.ini"));
  EXPECT_EQ(kalvo::ElementsPathOf(missing), std::nullopt);
}
