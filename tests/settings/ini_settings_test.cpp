// The settings file's syntax.
#include <gtest/gtest.h>

#include "settings/ini_settings.hpp"
#include "support/test_support.hpp"

using kalvo_test::W;

namespace {

std::optional<std::string> Find(std::string_view text, const char* section, const char* key) {
  const auto value = kalvo::FindIniValue(text, W(section), W(key));
  if (!value) return std::nullopt;
  return kalvo_test::N(value->c_str());
}

}  // namespace

TEST(IniSettings, Lookups) {
  const std::string text =
      "\xEF\xBB\xBF"
      "orphan=before any section\r\n"
      "; a comment\n"
      "# another=comment\n"
      "[Setup]\r\n"
      "  Librpath =  /opt/kalvo/data  \r\n"
      "Kalvorname=elements.els\n"
      "librpath=second occurrence\n"
      "empty=\n"
      "[ interference ]\n"
      "000=Ar\n"
      "001=O,0.1\n"
      "no equals sign\n"
      "[SETUP]\n"
      "IntfLibrname=interfer.ils\n";
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Setup", "Librpath", "/opt/kalvo/data"},
      {"setup", "LIBRPATH", "/opt/kalvo/data"},
      {"Setup", "Kalvorname", "elements.els"},
      {"Setup", "empty", ""},
      {"Setup", "IntfLibrname", "interfer.ils"},  // a section may come back
      {"interference", "000", "Ar"},
      {"Interference", "001", "O,0.1"},
      {"interference", "002", std::nullopt},
      {"Setup", "orphan", std::nullopt},
      {"", "orphan", std::nullopt},
      {"Setup", "another", std::nullopt},
      {"Other", "Librpath", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(text, c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniSettings, ValuesAreUtf8AndComeOutAsUtf16) {
  const std::string text =
      "[S]\nk=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\nbad=a\xFF"
      "b\n";
  const auto value = kalvo::FindIniValue(text, W("S"), W("k"));
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, (kalvo_test::WString{0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  const auto bad = kalvo::FindIniValue(text, W("S"), W("bad"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(*bad, (kalvo_test::WString{'a', 0xFFFD, 'b'}));
}
