// The elements file reader, on fixtures written into a temporary folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "elements/element_list.hpp"
#include "exports/kalvo_list.hpp"
#include "support/map_settings.hpp"
#include "support/test_support.hpp"

using kalvo::ElementList;
using kalvo::IsotopeNode;
using kalvo_test::PathText;
using kalvo_test::TempDir;
using kalvo_test::W;

namespace {

struct Stored {
  std::uint16_t name;
  double mass;
  double abundance;
  std::int16_t format;
  bool operator==(const Stored&) const = default;
};

// Every isotope of the list, in the order of its sequence numbers.
std::vector<Stored> Contents(const ElementList& list) {
  std::vector<std::pair<int, Stored>> found;
  for (int s = 0; s < ElementList::kSlotCount; ++s) {
    for (const IsotopeNode* n = list.SlotHead(s); n != nullptr; n = n->MassLink) {
      found.push_back(
          {n->Id & 0x7FFF, {n->Record.Name, n->Record.Mass, n->Record.Abundance, n->Record.AbundanceFormat}});
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Stored> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

class ElementsReader : public ::testing::Test {
 protected:
  std::int32_t Read(const std::string& bytes) {
    return kalvo::ReadElements(handle, PathText(dir.Write("elements.els", bytes)).c_str());
  }
  const kalvo::InterferenceList* Engine() const { return handle.Interferences ? &*handle.Interferences : nullptr; }
  TempDir dir;
  KalvoList handle;
  ElementList& list = handle.Elements;
};

const char kThreeRecords[] =
    "H    1.007825   99.985   1.0\nHe   4.002603   100      1.0\nLi   6.015122   7.5      0.8\n";

}  // namespace

TEST_F(ElementsReader, ReadsTheThreeRecordExample) {
  ASSERT_EQ(Read(kThreeRecords), 1);
  EXPECT_EQ(
      Contents(list),
      (std::vector<Stored>{{0x4800, 1.007825, 99.985, 3}, {0x4865, 4.002603, 100.0, 0}, {0x4C69, 6.015122, 7.5, 1}}));
  IsotopeNode li;
  ASSERT_EQ(list.FirstOfElement(li, W("Li").c_str()), 1);
  EXPECT_EQ(li.Record.RSF, 0.8);
  EXPECT_NE(Engine(), nullptr);
  EXPECT_EQ(list.PoolLength(), 3u);
}

TEST_F(ElementsReader, WhereTheDataEnd) {
  using kalvo::DataEndReason;
  using End = std::optional<std::pair<std::size_t, DataEndReason>>;
  constexpr auto kUnreadable = DataEndReason::UnreadableRecord;
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t result;
    std::vector<double> masses;
    End end;  // the line and the reason the report gives; none when the data reach the file's end
  };
  const Case cases[] = {
      {"CR LF line ends", "H 1.0 99 1.0\r\nHe 4.0 100 1.0\r\n", 1, {1.0, 4.0}, {}},
      {"no line end after the last record",
       "H 1.0 99 1.0\nHe 4.0 100 1.0",
       1,
       {1.0},
       {{2, DataEndReason::NoFinalLineEnd}}},
      {"column titles", "Symbol Mass Abundance RSF\nH 1.0 99 1.0\n", 0, {}, {{1, kUnreadable}}},
      {"a three-letter word", "H 1.0 99 1.0\nHel 4.0 100 1.0\nLi 6.0 7.5 1.0\n", 1, {1.0}, {{2, kUnreadable}}},
      {"a fifth field", "H 1.0 99 1.0 extra\nHe 4.0 100 1.0\n", 1, {1.0}, {{1, kUnreadable}}},
      {"a fifth field of two letters", "H 1.0 99 1.0 Li 6.0 7.5 1.0 \n", 1, {1.0, 6.0}, {}},
      {"masses 299.0 and 299.01", "U 299.0 1 1.0\nU 299.01 1 1.0\nH 1.0 99 1.0\n", 1, {299.0, 1.0}, {}},
      {"a dash abundance",
       "H 1.0 99 1.0\nHe 4.0 - 1.0\nLi 6.0 7.5 1.0\n",
       1,
       {1.0},
       {{2, DataEndReason::DashAbundance}}},
      {"a dash before digits is a sign", "H 1.0 99 1.0\nHe 4.0 -x 1.0\n", 1, {1.0}, {{2, kUnreadable}}},
      {"a word of 80 characters",
       "H 1.0 99 1.0\nHe 4.0 " + std::string(80, '1') + " 1.0\nLi 6.0 7.5 1.0\n",
       1,
       {1.0},
       {{2, DataEndReason::WordTooLong}}},
      {"a symbol of 80 characters",
       "H 1.0 99 1.0\n" + std::string(80, 'H') + " 4.0 1 1.0\n",
       1,
       {1.0},
       {{2, DataEndReason::WordTooLong}}},
      {"a number that overflows", "H 1.0 99 1.0\nHe 4.0 1e999 1.0\n", 1, {1.0}, {{2, kUnreadable}}},
      {"inf, nan and hexadecimal are no numbers",
       "H 1.0 99 1.0\nHe inf 1 1\nLi nan 1 1\n",
       1,
       {1.0},
       {{2, kUnreadable}}},
      {"hexadecimal", "H 0x10 99 1.0\n", 0, {}, {{1, kUnreadable}}},
      {"an exponent without digits is not part of the number", "H 1.0 99 1e\n", 1, {1.0}, {{1, kUnreadable}}},
      {"records split across lines", "H\n1.0\n99\n1.0\n", 1, {1.0}, {}},
      {"a zero character",
       std::string("H 1.0 99 1.0\n\n").append(1, '\0').append("He 4.0 100 1.0\n"),
       1,
       {1.0},
       {{3, kUnreadable}}},
      {"empty file", "", 0, {}, {}},
  };
  for (const Case& c : cases) {
    ElementList fresh;
    kalvo::ElementsReadReport report;
    const std::int32_t result = fresh.ReadElements(PathText(dir.Write("case.els", c.bytes)).c_str(), report);
    EXPECT_EQ(result, c.result) << c.name;
    std::vector<double> masses;
    for (const Stored& s : Contents(fresh)) masses.push_back(s.mass);
    EXPECT_EQ(masses, c.masses) << c.name;
    EXPECT_TRUE(report.Opened) << c.name;
    const End end = report.End ? End{{report.End->Line, report.End->Reason}} : End{};
    EXPECT_EQ(end, c.end) << c.name;
    // The plain read gives the same result.
    ElementList plain;
    EXPECT_EQ(plain.ReadElements(PathText(dir.path() / "case.els").c_str()), c.result) << c.name;
  }
}

TEST_F(ElementsReader, TheReportNamesTheRecordsAbove299) {
  kalvo::ElementsReadReport report;
  ASSERT_EQ(list.ReadElements(
                PathText(dir.Write("e.els", "H 1.0 99 1\nU 300.5 1 1\n\nXy 299.01 1 1\nU 238 99 1\n")).c_str(), report),
            1);
  ASSERT_EQ(report.AboveHighestMass.size(), 2u);
  EXPECT_EQ(report.AboveHighestMass[0].Line, 2u);
  EXPECT_EQ(report.AboveHighestMass[0].Symbol, "U");
  EXPECT_EQ(report.AboveHighestMass[0].Mass, 300.5);
  EXPECT_EQ(report.AboveHighestMass[1].Line, 4u);
  EXPECT_EQ(report.AboveHighestMass[1].Symbol, "Xy");
  EXPECT_FALSE(report.End.has_value());
  kalvo::ElementsReadReport missing;
  EXPECT_EQ(ElementList().ReadElements(PathText(dir.path() / "missing.els").c_str(), missing), 0);
  EXPECT_FALSE(missing.Opened);
}

TEST_F(ElementsReader, AbundanceFormats) {
  struct Case {
    const char* word;
    double abundance;
    std::int16_t format;
  };
  const Case cases[] = {{"99.985", 99.985, 3}, {"100", 100.0, 0},     {"100.", 100.0, 0},
                        {".5", 0.5, 1},        {"1.5e-3", 0.0015, 4}, {"+2.50", 2.5, 2}};
  for (const Case& c : cases) {
    ElementList fresh;
    ASSERT_EQ(fresh.ReadElements(PathText(dir.Write("f.els", std::string("Fe 56.0 ") + c.word + " 1.0\n")).c_str()), 1)
        << c.word;
    const std::vector<Stored> stored = Contents(fresh);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].abundance, c.abundance) << c.word;
    EXPECT_EQ(stored[0].format, c.format) << c.word;
  }
}

TEST_F(ElementsReader, KeepsTheLetterCaseOfTheFile) {
  ASSERT_EQ(Read("he 4.0 100 1.0\n"), 1);
  EXPECT_EQ(Contents(list)[0].name, 0x6865);
}

TEST_F(ElementsReader, AListIsReadOnce) {
  ASSERT_EQ(Read(kThreeRecords), 1);
  EXPECT_EQ(Read("Fe 56.0 90 1.0\n"), 0);
  EXPECT_EQ(Contents(list).size(), 3u);
}

TEST_F(ElementsReader, FailedReadsLeaveTheListUnchanged) {
  EXPECT_EQ(kalvo::ReadElements(handle, (PathText(dir.path() / "missing.els")).c_str()), 0);
  EXPECT_EQ(Read("Symbol Mass\n"), 0);
  EXPECT_FALSE(list.HasPool());
  EXPECT_EQ(Engine(), nullptr);
}

TEST_F(ElementsReader, RecordsAllAbove299GiveAPoolButNoIsotopeAndMayBeReadAgain) {
  ASSERT_EQ(Read("U 300.0 1 1\nU 301.0 1 1\n"), 0);
  EXPECT_TRUE(list.HasPool());
  EXPECT_EQ(list.PoolLength(), 2u);
  EXPECT_EQ(list.InsertCount(), 0);
  const kalvo::InterferenceList* engine = Engine();
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(Read(kThreeRecords), 1);
  EXPECT_EQ(list.PoolLength(), 3u);
  EXPECT_EQ(Engine(), engine);  // one interference list for life
}

TEST_F(ElementsReader, RefusesAFileBeyond32767RecordsWhole) {
  // Many symbols and masses keep every chain short.
  std::string big;
  std::size_t lastRecord = 0;
  for (int i = 0; i < 32768; ++i) {
    lastRecord = big.size();
    big += {static_cast<char>('A' + i % 26), static_cast<char>('a' + i / 26 % 26)};
    big += ' ';
    big += std::to_string(i % 299);
    big += ".5 1 1\n";
  }
  EXPECT_EQ(Read(big), 0);
  EXPECT_FALSE(list.HasPool());
  EXPECT_EQ(list.InsertCount(), 0);
  kalvo::ElementsReadReport report;
  EXPECT_EQ(ElementList().ReadElements(PathText(dir.path() / "elements.els").c_str(), report), 0);
  ASSERT_TRUE(report.End.has_value());
  EXPECT_EQ(report.End->Line, 32768u);
  EXPECT_EQ(report.End->Reason, kalvo::DataEndReason::TooManyRecords);

  // A word too long ends the data in the first pass too, so what follows
  // it is never counted against the limit.
  std::string ended;
  for (int i = 0; i < 10; ++i) ended += "Fe 56.0 90 1\n";
  ended += "Fe 57.0 " + std::string(80, '2') + " 1\n";
  for (int i = 0; i < 32760; ++i) ended += "Zn 64.0 48 1\n";
  ElementList withLongWord;
  EXPECT_EQ(withLongWord.ReadElements(PathText(dir.Write("long.els", ended)).c_str()), 1);
  EXPECT_EQ(withLongWord.InsertCount(), 10);

  big.resize(lastRecord);  // exactly 32767 records fit
  ASSERT_EQ(Read(big), 1);
  EXPECT_EQ(list.InsertCount(), 32767);
}

TEST_F(ElementsReader, PathFromTheSettings) {
  kalvo_test::MapSettings settings;
  ElementList withoutSettings;
  EXPECT_EQ(withoutSettings.ReadElements(nullptr), 0);  // no Librpath
  EXPECT_FALSE(withoutSettings.HasPool());

  dir.Write("elements.els", kThreeRecords);
  dir.Write("other.els", "Fe 56.0 90 1\n");
  settings.Set("Setup", "Librpath", PathText(dir.path()));
  EXPECT_EQ(list.ReadElements(W("").c_str()), 0);  // the file name must be set too
  EXPECT_FALSE(list.HasPool());
  settings.Set("Setup", "Kalvorname", "elements.els");
  ASSERT_EQ(list.ReadElements(W("").c_str()), 1);
  EXPECT_EQ(Contents(list).size(), 3u);

  settings.Set("Setup", "Kalvorname", "other.els");
  ElementList other;
  ASSERT_EQ(other.ReadElements(nullptr), 1);
  EXPECT_EQ(Contents(other).size(), 1u);

  // A joined path beyond 255 units names no file.
  settings.Set("Setup", "Librpath", W(std::string(250, 'd')));
  ElementList tooLong;
  EXPECT_EQ(tooLong.ReadElements(nullptr), 0);
}

TEST(BundledElements, ReadsAll288Isotopes) {
  ElementList list;
  ASSERT_EQ(list.ReadElements(PathText(std::filesystem::path(KALVO_SOURCE_DATA_DIR) / "elements.els").c_str()), 1);
  EXPECT_EQ(list.InsertCount(), 288);
  IsotopeNode n;
  ASSERT_EQ(list.FirstIsotope(n, W("56Fe").c_str()), 1);
  EXPECT_EQ(n.Record.Mass, 55.93493554);
  EXPECT_EQ(n.Record.AbundanceFormat, 3);
  ASSERT_EQ(list.MainIsotope(n, W("Fe").c_str()), 1);
  EXPECT_EQ(std::trunc(n.Record.Mass + 0.5), 56);
  ASSERT_EQ(list.MainIsotope(n, W("Cl").c_str()), 1);
  EXPECT_EQ(std::trunc(n.Record.Mass + 0.5), 35);
}
