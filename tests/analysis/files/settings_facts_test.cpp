// The settings check against the one table of keys the library reads.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/files/settings_facts.hpp"
#include "settings/setting_keys.hpp"

namespace kalvo::analysis {
namespace {

// The check knows every key the library reads from the one table of them:
// a file that sets each, and a dozen component entries, has nothing ignored.
TEST(SettingsFacts, EveryKeyTheLibraryReadsIsKnownToTheCheck) {
  std::string text;
  // Appended piece by piece: GCC 12 warns of overlaps in "[" + text.
  for (const SettingKey& key : kReadKeys) {
    text.append("[").append(key.Section.Text).append("]\n").append(key.Key.Text).append("=1\n");
  }
  text.append("[").append(kComponentSection.Text).append("]\n");
  for (std::size_t index = 0; index < 12; ++index) text += ComponentEntryKey(index) + "=Ar\n";
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kalvo-read-keys-" + std::to_string(std::random_device{}()) + ".conf");
  std::ofstream(path, std::ios::binary) << text;
  const Outcome<SettingsFacts> facts = ReadSettingsFacts(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(facts);
  for (const Finding& ignored : facts->IgnoredKeys) {
    ADD_FAILURE() << ignored.Message << " (line " << ignored.Line.value_or(0) << ")";
  }
  EXPECT_TRUE(facts->Components);
  EXPECT_EQ(ComponentEntryKey(7), "007");
  EXPECT_EQ(ComponentEntryKey(1000), "1000");
}

}  // namespace
}  // namespace kalvo::analysis
