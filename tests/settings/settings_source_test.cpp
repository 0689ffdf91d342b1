// Which settings source the library asks: the carried one, the file named
// by KALVO_SETTINGS on top of it, or one a host installed.
#include <gtest/gtest.h>

#include "settings/settings_source.hpp"
#include "support/environment.hpp"
#include "support/map_settings.hpp"
#include "support/test_support.hpp"

using kalvo_test::N;
using kalvo_test::W;

namespace {

// Looks a key up as the library does: the default written into the value
// buffer first.
std::pair<bool, std::string> LookUp(const char* section, const char* key) {
  KalvoWideChar value[kalvo::kSettingRoom];
  const auto def = W("default");
  std::copy(def.c_str(), def.c_str() + def.size() + 1, value);
  const bool found = kalvo::LookUpSetting(W(section).c_str(), W(key).c_str(), value);
  return {found, N(value)};
}

class SettingsSourceTest : public ::testing::Test {
 protected:
  void TearDown() override { kalvo_test::UnsetEnvironment("KALVO_SETTINGS"); }
  kalvo_test::TempDir dir;
};

}  // namespace

// Without a settings file the library's own source finds nothing and
// writes nothing.
TEST_F(SettingsSourceTest, CarriedSettingsFindNothingAndWriteNothing) {
  kalvo_test::UnsetEnvironment("KALVO_SETTINGS");
  KalvoWideChar value[4] = {'a', 'b', 0, 0x7777};
  EXPECT_EQ(kalvo::Settings().ReadSetting(W("Setup").c_str(), W("Librpath").c_str(), value, value, 255, 11, 0), 0);
  EXPECT_EQ(N(value), "ab");
  EXPECT_EQ(value[3], 0x7777);
}

TEST_F(SettingsSourceTest, WithoutTheVariableNothingIsFound) {
  kalvo_test::UnsetEnvironment("KALVO_SETTINGS");
  EXPECT_EQ(LookUp("Setup", "Librpath"), (std::pair<bool, std::string>{false, "default"}));
}

TEST_F(SettingsSourceTest, TheNamedFileIsReadAtEveryLookup) {
  const auto file = dir.Write("kalvo.ini", "[Setup]\nLibrpath=/first\n");
  kalvo_test::SetEnvironment("KALVO_SETTINGS", file.string());
  EXPECT_EQ(LookUp("Setup", "Librpath"), (std::pair<bool, std::string>{true, "/first"}));
  dir.Write("kalvo.ini", "[Setup]\nLibrpath=/second\n");
  EXPECT_EQ(LookUp("Setup", "Librpath"), (std::pair<bool, std::string>{true, "/second"}));
  std::filesystem::remove(file);
  EXPECT_EQ(LookUp("Setup", "Librpath"), (std::pair<bool, std::string>{false, "default"}));
}

TEST_F(SettingsSourceTest, LongValuesAreCutToTheCapacity) {
  const std::string longValue(300, 'v');
  kalvo_test::SetEnvironment("KALVO_SETTINGS", dir.Write("kalvo.ini", "[S]\nk=" + longValue + "\n").string());
  KalvoWideChar value[kalvo::kSettingRoom + 1];
  value[kalvo::kSettingRoom] = 0x7777;
  ASSERT_TRUE(kalvo::LookUpSetting(W("S").c_str(), W("k").c_str(), value));
  EXPECT_EQ(N(value), longValue.substr(0, 255));
  EXPECT_EQ(value[kalvo::kSettingRoom], 0x7777);
}

TEST_F(SettingsSourceTest, AnInstalledSourceTakesOverAndLeavesAgain) {
  kalvo_test::SetEnvironment("KALVO_SETTINGS", dir.Write("kalvo.ini", "[Setup]\nLibrpath=/file\n").string());
  {
    kalvo_test::MapSettings mine;
    mine.Set("Setup", "Librpath", "/mine");
    EXPECT_EQ(LookUp("Setup", "Librpath"), (std::pair<bool, std::string>{true, "/mine"}));
  }
  EXPECT_EQ(LookUp("Setup", "Librpath"), (std::pair<bool, std::string>{true, "/file"}));
}
