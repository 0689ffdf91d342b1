#include <gtest/gtest.h>

#include "support/test_support.hpp"
#include "symbols/periodic_table.hpp"
#include "symbols/symbol_code.hpp"

using kalvo::FoldSymbol;
using kalvo_test::W;

TEST(FoldSymbol, IgnoresCaseAndKeepsTheTwoOneLetterFormsApart) {
  struct Case {
    std::uint16_t code, folded;
  };
  const Case cases[] = {
      {0x4845, 0x6865}, {0x4865, 0x6865}, {0x6845, 0x6865}, {0x6865, 0x6865},
      {0x4800, 0x6800}, {0x0048, 0x0068}, {0x0000, 0x0000}, {0x2A2A, 0x2A2A},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldSymbol(c.code), c.folded) << std::hex << c.code;
}

TEST(PeriodicTable, NoTwoEntriesFoldAlikeAndCodesFollowTheirSymbols) {
  ASSERT_EQ(kalvo::PeriodicTableSize(), 104u);
  for (std::uint16_t i = 1; i < 104; ++i) {
    EXPECT_EQ(kalvo::AtomicNumberOf(kalvo::PeriodicEntryOf(i)->code), i);
  }
  EXPECT_EQ(kalvo::PeriodicEntryOf(104), nullptr);
}

TEST(SymbolFromText, TakesTwoCharactersAsWritten) {
  struct Case {
    const char* text;
    std::uint16_t code;
  };
  const Case cases[] = {{"He", 0x4865}, {"he", 0x6865}, {"Hel", 0x4865}, {"H", 0x4800}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(kalvo::SymbolFromText(W(c.text).c_str()), c.code) << c.text;
  EXPECT_EQ(kalvo::SymbolFromText(nullptr), 0);
  // Units above 0xFF: the first loses its upper bits, the second carries.
  const KalvoWideChar wide[] = {0x0141, 0x0172, 0};
  EXPECT_EQ(kalvo::SymbolFromText(wide), static_cast<std::uint16_t>((0x141 * 256 + 0x172) & 0xFFFF));
}
