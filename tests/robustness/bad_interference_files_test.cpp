// Interference files with lines beyond their piece of 253 characters,
// binary bytes and numbers that are no decimal numbers, and component
// entries with such numbers: what the search hands out through the
// exports, each result in a record with guard bytes behind it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kalvo.h"
#include "robustness/robustness_support.hpp"
#include "support/environment.hpp"

using namespace kalvo_test;
using namespace std::string_literals;

namespace {

constexpr std::size_t kFormulaRoom = 260;

struct Result {
  WString formula;
  double mass;
  bool operator==(const Result&) const = default;
};

void PrintTo(const Result& result, std::ostream* out) {
  for (KalvoWideChar c : result.formula) *out << (c < 0x80 ? static_cast<char>(c) : '?');
  *out << "@" << result.mass;
}

// The isotopes of hydrogen as the only component: their combinations lie
// below 6.1, so a search near 100 hands out file entries alone.
class BadInterferenceFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir.Write("light.els", "H 1.0078 99.9885 1.0\nH 2.0141 0.0115 1.0\n"); }
  void TearDown() override { UnsetEnvironment("KALVO_SETTINGS"); }

  std::vector<Result> Search(const std::string& file, double mass, double threshold, const std::string& entry = "H") {
    const std::string settings = "[Setup]\nLibrpath=" + dir.path().string() +
                                 "\nKalvorname=light.els\nIntfLibrname=interfer.ils\n[interference]\n000=" + entry +
                                 "\n";
    SetEnvironment("KALVO_SETTINGS", dir.Write("kalvo.ini", settings).string());
    dir.Write("interfer.ils", file);
    const List list = NewList();
    EXPECT_EQ(KalvoReadElements(list.get(), nullptr), 1);

    std::vector<Result> results;
    Guarded<InterferenceRecord> record;
    for (std::int32_t found = KalvoFirstInterference(list.get(), &record.value, mass, threshold); found != 0;
         found = KalvoNextInterference(list.get(), &record.value)) {
      EXPECT_TRUE(record.GuardIntact());
      const WString formula(record.value.Formula);
      EXPECT_LT(formula.size(), kFormulaRoom);
      results.push_back({formula, record.value.Mass});
    }
    EXPECT_TRUE(record.GuardIntact());
    if (results.empty()) {  // a search that finds nothing says so in the record
      EXPECT_EQ(record.value.Formula, nullptr);
      EXPECT_EQ(record.value.Mass, 0.0);
      EXPECT_EQ(record.value.Abundance, 0.0);
      EXPECT_EQ(record.value.IsotopeCount, 0);
    }
    return results;
  }

  TempDir dir;
};

const std::string kFields = "100.0 1 ";  // 8 characters before the formula

}  // namespace

TEST_F(BadInterferenceFiles, LinesAreReadInPiecesOf253Characters) {
  const std::string x244(244, 'X'), x245(245, 'X');
  struct Case {
    const char* name;
    std::string file;
    std::vector<Result> results;
  };
  const Case cases[] = {
      {"253 characters with the line end", kFields + x244 + "\n", {{W(x244), 100.0}}},
      {"254 characters with the line end", kFields + x245 + "\n", {{W(x245), 100.0}}},
      {"CR LF as the 253rd character", kFields + x244 + "\r\n", {{W(x244), 100.0}}},
      {"the rest of a long line read as a line",
       kFields + x245 + " 100.1 2 Tail\n",
       {{W(x245), 100.0}, {W("Tail"), 100.1}}},
      {"a line of 100000 characters", kFields + std::string(100000, 'X') + "\n", {{W(x245), 100.0}}},
      {"a zero byte ends a line's text", kFields + "Ab\0cd\n100.1 1 Next\n"s, {{W("Ab"), 100.0}, {W("Next"), 100.1}}},
      {"binary lines are skipped", "\xFF\xFE\0\x01\n\x80\x81 junk\n"s + kFields + "After\n", {{W("After"), 100.0}}},
      {"a carriage return alone ends no line", kFields + "A\r100.1 1 B\n", {{W("A"), 100.0}}},
      {"a last line without its line end", kFields + "Last", {{W("Last"), 100.0}}},
      {"8-bit bytes in a formula", kFields + "\xC3\xA9\n", {{WString{0xC3, 0xA9}, 100.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Search(c.file, 100.0, 0.0), c.results);
  }
}

TEST_F(BadInterferenceFiles, NanInfOverflowAndHexadecimalAreNoNumbers) {
  // A line whose mass or abundance is no number is skipped; hexadecimal
  // reads as 0 followed by a word.
  const std::string file =
      "nan 1 A\n100.0 nan B\ninf 1 C\n-inf 1 D\n100.0 1e999 E\n1e999 1 F\n0x10 1 G\n100.0 0x10 H\n100.05 1 I\n";
  EXPECT_EQ(Search(file, 100.0, 0.0), (std::vector<Result>{{W("x10"), 100.0}, {W("I"), 100.05}}));

  // An entry's minimum abundance that is no number gives way to the
  // search's threshold, here 0: both isotopes of hydrogen take part.
  const std::vector<Result> both{{W("H2"), 2.0141}, {W("H1H1"), 1.0078 + 1.0078}};
  const std::vector<Result> lighterOnly{{W("H1H1"), 1.0078 + 1.0078}};
  struct Case {
    const char* entry;
    std::vector<Result> results;
  };
  const Case cases[] = {
      {"H", both},       {"H,50", lighterOnly}, {"H,nan", both},  {"H,inf", both},
      {"H,1e999", both}, {"H,-1e999", both},    {"H,0x10", both}, {"H,1e300", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Search("", 2.1, 0.0, c.entry), c.results);
  }
}

TEST_F(BadInterferenceFiles, SearchArgumentsThatAreNotFiniteFindNothing) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::string file = "2.0 50 File\n";
  const std::vector<Result> all{{W("File"), 2.0}, {W("H2"), 2.0141}, {W("H1H1"), 1.0078 + 1.0078}};
  struct Case {
    double mass;
    double threshold;
    std::vector<Result> results;
  };
  const Case cases[] = {
      {2.1, 0.0, all},
      {2.1, -0.0, all},
      {2.1, -kInf, all},
      {kNaN, 0.0, {}},
      {2.1, kNaN, {}},
      {kInf, 0.0, {}},
      {-kInf, 0.0, {}},
      {2.1, kInf, {}},
      {1e308, 0.0, {}},
      {-1e308, 0.0, {}},
      {std::numeric_limits<double>::max(), -kInf, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mass << " " << c.threshold);
    EXPECT_EQ(Search(file, c.mass, c.threshold), c.results);
  }
}

// The joined interference path may take 255 characters, its converted
// name 255 bytes: such a file opens.  One more names no file.
TEST_F(BadInterferenceFiles, AnInterferencePathOf255CharactersOpens) {
  const std::string folder = dir.path().string();
  for (std::size_t length : {255u, 256u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - folder.size() - 1 - 4, 'i') + ".ils";
    dir.Write(name, "100.0 50 Entry\n");
    const std::string settings =
        "[Setup]\nLibrpath=" + folder + "\nKalvorname=light.els\nIntfLibrname=" + name + "\n[interference]\n000=H\n";
    SetEnvironment("KALVO_SETTINGS", dir.Write("kalvo.ini", settings).string());
    const List list = NewList();
    ASSERT_EQ(KalvoReadElements(list.get(), nullptr), 1);
    Guarded<InterferenceRecord> record;
    const std::int32_t found = KalvoFirstInterference(list.get(), &record.value, 100.0, 0.0);
    EXPECT_EQ(found, length == 255 ? 1 : 0);
    if (found != 0) {
      EXPECT_EQ(WString(record.value.Formula), W("Entry"));
    }
  }
}
