// The six symbol exports, through the public header.
#include <gtest/gtest.h>

#include <string>

#include "kalvo.h"
#include "support/test_support.hpp"

using kalvo_test::N;
using kalvo_test::W;

TEST(SymbolExports, NumberToSymbolAndName) {
  struct Case {
    std::uint16_t number;
    std::uint16_t code;
    const char* name;
  };
  const Case cases[] = {
      {0, 0x2A2A, "*"},         {1, 0x0048, "Hydrogen"},     {2, 0x4865, "Helium"}, {8, 0x004F, "Oxygen"},
      {13, 0x416C, "Aluminum"}, {17, 0x436C, "Clorine"},     {26, 0x4665, "Iron"},  {55, 0x4373, "Caesium"},
      {92, 0x0055, "Uranium"},  {103, 0x4C72, "Lawrencium"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KalvoNumberToSymbol(c.number), c.code) << c.number;
    EXPECT_EQ(N(KalvoNumberToName(c.number)), c.name) << c.number;
  }
  for (std::uint16_t beyond : {std::uint16_t{104}, std::uint16_t{65535}}) {
    EXPECT_EQ(KalvoNumberToSymbol(beyond), 0);
    EXPECT_EQ(KalvoNumberToName(beyond), nullptr);
  }
  EXPECT_EQ(KalvoNumberSymbols(), 104);
}

TEST(SymbolExports, SymbolToNumber) {
  struct Case {
    std::uint16_t code;
    std::uint16_t number;
  };
  const Case cases[] = {
      {0x0048, 1}, {0x0068, 1}, {0x4800, 0},  // table form matches, text form does not
      {0x4865, 2}, {0x6865, 2}, {0x4845, 2}, {0x2A2A, 0}, {0x0000, 0}, {0x4C72, 103}, {0x5858, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KalvoSymbolToNumber(c.code), c.number) << std::hex << c.code;
}

TEST(SymbolExports, TextCodesOfOneLetterElementsDoNotMatchTheTable) {
  const int oneLetter[] = {1, 5, 6, 7, 8, 9, 15, 16, 19, 23, 39, 53, 74, 92};
  for (int number : oneLetter) {
    const auto tableCode = KalvoNumberToSymbol(static_cast<std::uint16_t>(number));
    ASSERT_EQ(tableCode >> 8, 0) << number;
    const KalvoWideChar text[] = {static_cast<KalvoWideChar>(tableCode), 0};
    EXPECT_EQ(KalvoSymbolToNumber(KalvoStringToSymbol(text)), 0) << number;
    EXPECT_EQ(KalvoSymbolToNumber(tableCode), number);
  }
  EXPECT_EQ(KalvoSymbolToNumber(KalvoStringToSymbol(W("Fe").c_str())), 26);
}

TEST(SymbolExports, SymbolToString) {
  KalvoWideChar out[3] = {0x7777, 0x7777, 0x7777};
  EXPECT_EQ(KalvoSymbolToString(out, 0x4865), out);
  EXPECT_EQ(N(out), "He");

  out[0] = out[1] = out[2] = 0x7777;
  KalvoSymbolToString(out, 0x4800);
  EXPECT_EQ(out[0], 'H');
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);

  out[0] = out[1] = out[2] = 0x7777;
  KalvoSymbolToString(out, 0x0048);
  EXPECT_EQ(out[0], 'H');
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0x7777);  // two units only

  KalvoSymbolToString(out, KalvoNumberToSymbol(0));
  EXPECT_EQ(N(out), "**");
  KalvoSymbolToString(out, 0);
  EXPECT_EQ(N(out), "");
  EXPECT_EQ(KalvoSymbolToString(nullptr, 0x4865), nullptr);
}

TEST(SymbolExports, StringToSymbol) {
  struct Case {
    const char* text;
    std::uint16_t code;
  };
  const Case cases[] = {{"He", 0x4865}, {"he", 0x6865}, {"Hel", 0x4865}, {"H", 0x4800}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(KalvoStringToSymbol(W(c.text).c_str()), c.code) << c.text;
  EXPECT_EQ(KalvoStringToSymbol(nullptr), 0);
  // An empty text is read no further than its terminator.
  const KalvoWideChar empty[] = {0, 'e'};
  EXPECT_EQ(KalvoStringToSymbol(empty), 0);
}
