// Elements files that are cut short, binary, too long, or hold words and
// numbers that the reader must refuse: what KalvoReadElements returns and
// what the list keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalvo.h"
#include "robustness/robustness_support.hpp"

using namespace kalvo_test;
using namespace std::string_literals;

namespace {

struct FileCase {
  const char* name;
  std::string bytes;
  std::int32_t status;
  std::vector<NameAndMass> kept;
};

void RunFileCases(const std::vector<FileCase>& cases) {
  TempDir dir;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const List list = NewList();
    EXPECT_EQ(ReadBytes(dir, list.get(), c.bytes), c.status);
    EXPECT_EQ(NamesAndMasses(list.get()), c.kept);
    ExpectStillUsable(dir, list.get());
  }
}

const std::string kGood = "H 1.0 99 1.0\n";

}  // namespace

TEST(BadElementsFiles, TruncatedAndBinaryFilesKeepTheRecordsBeforeTheFault) {
  std::string highBytes;
  for (int b = 0x80; b <= 0xFF; ++b) highBytes.push_back(static_cast<char>(b));
  RunFileCases({
      {"cut after a symbol", kGood + "He", 1, {{kH, 1.0}}},
      {"cut inside a number", kGood + "He 4.00", 1, {{kH, 1.0}}},
      {"cut before the last field", kGood + "He 4.0 100 ", 1, {{kH, 1.0}}},
      {"cut to one byte", "H", 0, {}},
      {"a zero byte inside a record", kGood + "He 4.0\0 100 1.0\n"s, 1, {{kH, 1.0}}},
      {"a zero byte inside a symbol", kGood + "H\0e 4.0 100 1.0\n"s, 1, {{kH, 1.0}}},
      {"zero bytes only", std::string(64, '\0'), 0, {}},
      {"binary after the data", kGood + "\x01\x02\xFF\xFE\x7F 2.0 1 1\n", 1, {{kH, 1.0}}},
      {"a run of 8-bit bytes", highBytes, 0, {}},
      {"UTF-16 with a byte-order mark",
       "\xFF\xFEH\0 \0"
       "1\0.\0"
       "0\0 \0"
       "9\0"
       "9\0 \0"
       "1\0\n\0"s,
       0,
       {}},
      {"an 8-bit symbol", "\xC3\xA9 100.0 50 1\n", 1, {{0xC3A9, 100.0}}},
      {"carriage returns as the only line ends", "H\r1.0\r99\r1.0\rHe\r4.0\r100\r1.0\r", 1, {{kH, 1.0}, {kHe, 4.0}}},
      {"every mass above 299", "U 300 1 1\nU 400 1 1\n", 0, {}},
  });
}

TEST(BadElementsFiles, AFileOf40000RecordsIsRefusedWhole) {
  std::string big;
  for (int i = 0; i < 40000; ++i) {
    big += {static_cast<char>('A' + i % 26), static_cast<char>('a' + i / 26 % 26)};
    big += ' ';
    big += std::to_string(1 + i % 298);
    big += ".25 1 1\n";
  }
  TempDir dir;
  const List empty = NewList();
  EXPECT_EQ(ReadBytes(dir, empty.get(), big), 0);
  EXPECT_TRUE(NamesAndMasses(empty.get()).empty());
  ExpectStillUsable(dir, empty.get());

  const List filled = NewList();
  ASSERT_EQ(ReadBytes(dir, filled.get(), kThreeRecords), 1);
  EXPECT_EQ(ReadBytes(dir, filled.get(), big), 0);
  EXPECT_EQ(NamesAndMasses(filled.get()), kThreeRecordsRead);
}

TEST(BadElementsFiles, WordsUpTo79CharactersAreReadAndLongerOnesEndTheData) {
  const std::string abundance79 = "1." + std::string(77, '5');
  const std::string abundance80 = abundance79 + "5";
  RunFileCases({
      {"an abundance of 79 characters", kGood + "He 4.0 " + abundance79 + " 1.0\n", 1, {{kH, 1.0}, {kHe, 4.0}}},
      {"an abundance of 80 characters", kGood + "He 4.0 " + abundance80 + " 1.0\nLi 6.0 7.5 1\n", 1, {{kH, 1.0}}},
      {"a symbol of 79 characters", kGood + std::string(79, 'x') + " 4.0 100 1.0\n", 1, {{kH, 1.0}}},
      {"a symbol of 80 characters", kGood + std::string(80, 'x') + " 4.0 100 1.0\n", 1, {{kH, 1.0}}},
      {"a word of 100000 characters", kGood + std::string(100000, 'x') + "\n", 1, {{kH, 1.0}}},
      // Numbers have no room of their own: a long one is still one number.
      {"a mass of 1000 digits", kGood + "He " + std::string(997, '0') + "4.0 100 1.0\n", 1, {{kH, 1.0}, {kHe, 4.0}}},
  });

  TempDir dir;
  const List list = NewList();
  ASSERT_EQ(ReadBytes(dir, list.get(), "He 4.0 " + abundance79 + " 1.0\n"), 1);
  const std::vector<IsotopeFields> contents = ListContents(list.get());
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_EQ(contents[0].abundanceFormat, 77);
  EXPECT_DOUBLE_EQ(contents[0].abundance, 1.5555555555555555);
}

TEST(BadElementsFiles, NanInfOverflowAndHexadecimalAreNoNumbers) {
  struct Case {
    const char* record;  // the record after a good one
    std::vector<NameAndMass> kept;
    double rsf;  // of the second record, when kept
  };
  const Case cases[] = {
      {"He nan 100 1.0", {{kH, 1.0}}, 0},
      {"He inf 100 1.0", {{kH, 1.0}}, 0},
      {"He -inf 100 1.0", {{kH, 1.0}}, 0},
      {"He INFINITY 100 1.0", {{kH, 1.0}}, 0},
      {"He 1e999 100 1.0", {{kH, 1.0}}, 0},
      {"He -1e999 100 1.0", {{kH, 1.0}}, 0},
      {"He 4.0 nan 1.0", {{kH, 1.0}}, 0},
      {"He 4.0 1e999 1.0", {{kH, 1.0}}, 0},
      {"He 4.0 100 nan", {{kH, 1.0}}, 0},
      {"He 4.0 100 1e999", {{kH, 1.0}}, 0},
      // Hexadecimal is read as far as it is decimal: "0x10" is 0 and then
      // a word "x10", which is no number and too long for a symbol.
      {"He 0x10 100 1.0", {{kH, 1.0}}, 0},
      {"He 4.0 0x10 1.0", {{kH, 1.0}}, 0},
      {"He 4.0 100 0x10", {{kH, 1.0}, {kHe, 4.0}}, 0.0},
      // Within range, however written.
      {"He 4.0e0 100 +1.5E+0", {{kH, 1.0}, {kHe, 4.0}}, 1.5},
      {"He 4.0 100 4.9e-324", {{kH, 1.0}, {kHe, 4.0}}, 4.9e-324},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const List list = NewList();
    EXPECT_EQ(ReadBytes(dir, list.get(), kGood + c.record + "\n"), 1);
    EXPECT_EQ(NamesAndMasses(list.get()), c.kept);
    if (c.kept.size() == 2) {
      IsotopeRecord record{};
      ASSERT_EQ(KalvoFirstIsotope(list.get(), &record, W("He").c_str()), 1);
      EXPECT_EQ(record.RSF, c.rsf);
    }
  }
}
