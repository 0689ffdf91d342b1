#include "analysis/picture/svg_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kalvo::analysis {
namespace {

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

std::string Notation(std::string_view formula) {
  std::string out;
  AppendNotation(out, formula, 10.0);
  return out;
}

TEST(SvgText, TextFromDataFilesLeavesTheDocumentWellFormed) {
  const struct {
    const char* Text;
    const char* Escaped;
  } cases[] = {
      {"40Ar16O", "40Ar16O"},
      {"<a&b>\"'", "&lt;a&amp;b&gt;&quot;&apos;"},
      {"Ar\x01\x1F"
       "O\tH",
       "ArO\tH"},                                        // characters XML forbids are dropped
      {"Fe\xFF", "Fe\xEF\xBF\xBD"},                      // a stray byte becomes U+FFFD
      {"\xC3\xA9\xE2\x81\xBA", "\xC3\xA9\xE2\x81\xBA"},  // well-formed UTF-8 stays
      {"\xEF\xBF\xBF", ""},                              // U+FFFF is no XML character
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.Text), c.Escaped) << c.Text;
}

TEST(SvgText, MassNumbersAndChargesAreRaisedAndNothingElse) {
  EXPECT_EQ(Notation("40Ar16O"),
            "<tspan dy=\"-3.8\" font-size=\"7.2\">40</tspan><tspan dy=\"3.8\">Ar</tspan>"
            "<tspan dy=\"-3.8\" font-size=\"7.2\">16</tspan><tspan dy=\"3.8\">O</tspan>");
  EXPECT_EQ(Notation("112Cd++"),
            "<tspan dy=\"-3.8\" font-size=\"7.2\">112</tspan><tspan dy=\"3.8\">Cd</tspan>"
            "<tspan dy=\"-3.8\" font-size=\"7.2\">++</tspan>");
  // A bare mass and a charge inside a text are not raised; markup is escaped.
  EXPECT_EQ(Notation("56.0 u"), "<tspan>56</tspan><tspan>.</tspan><tspan>0</tspan><tspan> u</tspan>");
  EXPECT_EQ(Notation("A+<B"), "<tspan>A</tspan><tspan>+</tspan><tspan>&lt;B</tspan>");
}

TEST(SvgText, RaisedCharactersTakeLessRoom) {
  EXPECT_LT(NotationWidth("40Ar", 10.0), 2.0 * NotationWidth("Ar", 10.0));
  EXPECT_GT(NotationWidth("40Ar", 10.0), NotationWidth("Ar", 10.0));
  // A character of several UTF-8 bytes is one character.
  EXPECT_DOUBLE_EQ(NotationWidth("\xC3\xA9", 10.0), NotationWidth("e", 10.0));
}

TEST(SvgText, NumbersAreFixedAndFinite) {
  EXPECT_EQ(SvgNumber(55.957298, 2), "55.96");
  EXPECT_EQ(SvgNumber(-0.04, 1), "0.0");
  EXPECT_EQ(SvgNumber(std::numeric_limits<double>::quiet_NaN()), "0.0");
  EXPECT_EQ(SvgNumber(std::numeric_limits<double>::infinity(), 0), "0");
}

}  // namespace
}  // namespace kalvo::analysis
