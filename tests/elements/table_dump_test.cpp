// The table dump's exact text for small lists.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "elements/element_list.hpp"
#include "support/map_settings.hpp"
#include "support/test_support.hpp"

using kalvo::ElementList;
using kalvo::IsotopeNode;
using kalvo_test::PathText;

namespace {

std::string Pointer(const void* p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);  // text mode: line ends as the platform writes them
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Add(ElementList& list, std::uint16_t name, double mass) {
  IsotopeNode values;
  values.SetValues(name, mass, 1.0, 1.0, 0);
  ASSERT_EQ(list.Insert(values), 1);
}

const char kMassHeading[] = "\nWalk through masstable\n\n";
const char kHashHeading[] = "\n\n\nWalk through hashtable\n\n";

}  // namespace

class TableDump : public ::testing::Test {
 protected:
  void SetUp() override { settings.Set("FILENAMES", "LOGFILE", PathText(log)); }
  kalvo_test::TempDir dir;
  kalvo_test::MapSettings settings;
  std::filesystem::path log = dir.path() / "dump.log";
};

TEST_F(TableDump, EmptyListWritesTheHeadingsOnly) {
  ElementList list;
  list.WriteTableDump();
  EXPECT_EQ(ReadText(log), std::string(kMassHeading) + kHashHeading);
}

TEST_F(TableDump, OneIsotope) {
  ElementList list;
  Add(list, 0x4C69, 6.015122);
  list.WriteTableDump();
  const IsotopeNode* li = list.SlotHead(6);
  const std::string p = Pointer(li), null = Pointer(nullptr);
  EXPECT_EQ(ReadText(log), std::string(kMassHeading) + "#1\tId 1\t@" + p + " Name Li\tMass 6.01512   \tMassLink " +
                               null + "\n" + kHashHeading + "#1\tId 1\t@" + p + " Name Li\tMass 6.01512   \tElemLink " +
                               null + " NextIso " + null + " PrevIso " + null + "\n");
}

TEST_F(TableDump, MarkersOfSlotsBucketsAndChains) {
  ElementList list;
  list.InstallPool(4);
  Add(list, 0x4665, 55.9349);  // Fe: bucket 0 head
  Add(list, 0x4665, 56.4);     // Fe again: slot 56 too, chained
  Add(list, 0x5A6E, 63.9291);  // Zn: bucket 0, second element node
  list.WriteTableDump();
  const std::string text = ReadText(log);
  const std::size_t hash = text.find("Walk through hashtable");
  ASSERT_NE(hash, std::string::npos);
  const std::string masses = text.substr(0, hash), buckets = text.substr(hash);
  EXPECT_NE(masses.find("#1\tId 1\t"), std::string::npos);
  EXPECT_NE(masses.find("+2\tId 2\t"), std::string::npos);
  EXPECT_NE(masses.find("#3\tId 3\t"), std::string::npos);
  EXPECT_NE(buckets.find("#1\tId 1\t"), std::string::npos);
  EXPECT_NE(buckets.find("|2\tId 2\t"), std::string::npos);
  EXPECT_NE(buckets.find("+3\tId 3\t"), std::string::npos);
}

TEST_F(TableDump, ReplacesAnExistingFileAndWritesNothingWithoutTheSetting) {
  dir.Write("dump.log", std::string(1000, 'x'));
  ElementList list;
  list.WriteTableDump();
  EXPECT_EQ(ReadText(log), std::string(kMassHeading) + kHashHeading);

  kalvo_test::MapSettings none;  // no LOGFILE
  std::filesystem::remove(log);
  list.WriteTableDump();
  EXPECT_FALSE(std::filesystem::exists(log));
}

// A LOGFILE value that fills the settings' capacity may have been cut, so
// it names no file: no dump under the cut name ("dump.lo").  One unit
// less is written.
TEST_F(TableDump, NoFileUnderACutName) {
  ElementList list;
  const std::size_t folder = PathText(dir.path()).size() + 1;
  for (std::size_t length : {254u, 255u, 256u}) {
    const std::string name = std::string(length - folder - 8, 'p') + "dump.log";
    const std::filesystem::path full = dir.path() / name;
    ASSERT_EQ(PathText(full).size(), length);
    settings.Set("FILENAMES", "LOGFILE", PathText(full));
    list.WriteTableDump();
    EXPECT_EQ(std::filesystem::exists(full), length == 254) << length;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / name.substr(0, name.size() - 1))) << length;
    std::filesystem::remove(full);
  }
}
