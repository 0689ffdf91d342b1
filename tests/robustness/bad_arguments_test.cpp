// Arguments at the exported interface that a careless host passes: null
// and empty texts, masses that are not finite, handles deleted already;
// and the rooms of the texts and records the exports write.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kalvo.h"
#include "robustness/robustness_support.hpp"
#include "support/environment.hpp"

using namespace kalvo_test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

List BundledList() {
  UnsetEnvironment("KALVO_SETTINGS");
  List list = NewList();
  EXPECT_EQ(
      KalvoReadElements(list.get(), PathText(std::filesystem::path(KALVO_SOURCE_DATA_DIR) / "elements.els").c_str()),
      1);
  return list;
}

constexpr double kIron54 = 53.9396082, kIron56 = 55.93493554;

}  // namespace

TEST(BadArguments, NullAndEmptyTextsFindNothingAndChangeNothing) {
  const List list = BundledList();
  const List unread = NewList();
  const std::vector<IsotopeFields> contents = ListContents(list.get());
  const WString empty;
  Guarded<IsotopeRecord> record;

  struct Case {
    const char* name;
    std::function<std::int64_t()> call;
  };
  const Case cases[] = {
      {"KalvoReadElements, null path", [&] { return KalvoReadElements(unread.get(), nullptr); }},
      {"KalvoReadElements, empty path", [&] { return KalvoReadElements(unread.get(), empty.c_str()); }},
      {"KalvoFirstIsotope, null text", [&] { return KalvoFirstIsotope(list.get(), &record.value, nullptr); }},
      {"KalvoFirstIsotope, empty text", [&] { return KalvoFirstIsotope(list.get(), &record.value, empty.c_str()); }},
      {"KalvoMainIsotope, null text", [&] { return KalvoMainIsotope(list.get(), &record.value, nullptr); }},
      {"KalvoMainIsotope, empty text", [&] { return KalvoMainIsotope(list.get(), &record.value, empty.c_str()); }},
      {"KalvoStringToSymbol, null text", [] { return KalvoStringToSymbol(nullptr); }},
      {"KalvoStringToSymbol, empty text", [&] { return KalvoStringToSymbol(empty.c_str()); }},
      {"KalvoSymbolToString, null destination", [] { return KalvoSymbolToString(nullptr, 0x4865) == nullptr ? 0 : 1; }},
      {"KALVO_GetVersion, null destination", [] { return KALVO_GetVersion(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IsotopeRecord first{};
    ASSERT_EQ(KalvoFirstIsotope(list.get(), &first, W("Fe").c_str()), 1);  // a walk under way
    EXPECT_EQ(c.call(), 0);
    EXPECT_TRUE(record.ValueUntouched());
    EXPECT_TRUE(record.GuardIntact());
    IsotopeRecord next{};
    ASSERT_EQ(KalvoNextIsotope(list.get(), &next), 1);
    EXPECT_EQ(next.Mass, kIron56);
    EXPECT_EQ(ListContents(list.get()), contents);
    EXPECT_TRUE(ListContents(unread.get()).empty());
  }
  ExpectStillUsable(TempDir(), unread.get());
}

TEST(BadArguments, WrittenTextsAndRecordsStayInTheirRoom) {
  Guarded<KalvoWideChar[11]> version;
  ASSERT_EQ(KALVO_GetVersion(version.value), 1);
  EXPECT_EQ(N(version.value), "unreleased");
  EXPECT_TRUE(version.GuardIntact());

  for (const KalvoSymbolCode code : {0x4865, 0x0048, 0x4800, 0x0000, 0xFFFF, 0x00FF, 0xFF00}) {
    SCOPED_TRACE(code);
    Guarded<KalvoWideChar[3]> text;
    ASSERT_EQ(KalvoSymbolToString(text.value, code), text.value);
    EXPECT_TRUE(text.GuardIntact());
  }

  const List list = BundledList();
  Guarded<IsotopeRecord> isotope;
  ASSERT_EQ(KalvoMainIsotope(list.get(), &isotope.value, W("Fe").c_str()), 1);
  EXPECT_EQ(isotope.value.Mass, kIron56);
  EXPECT_TRUE(isotope.GuardIntact());
  Guarded<InterferenceRecord> interference;
  EXPECT_EQ(KalvoFirstInterference(list.get(), &interference.value, 56.0, 0.01), 0);  // no components
  EXPECT_EQ(interference.value.Formula, nullptr);
  EXPECT_TRUE(interference.GuardIntact());
}

TEST(BadArguments, MassesThatAreNotFiniteReachTheEdgeSlotsOrNothing) {
  TempDir dir;
  const List list = NewList();
  ASSERT_EQ(ReadBytes(dir, list.get(), "X -5.0 1 1\nX 7.0 1 1\nZ 7.1 1 1\nY 299.0 1 1\n"), 1);
  struct Case {
    double mass;
    std::int32_t status;
    double found;
  };
  const Case cases[] = {
      {kNaN, 0, 0},     {-kNaN, 0, 0},       {kInf, 1, 299.0},
      {-kInf, 1, -5.0}, {1e308, 1, 299.0},   {-1e308, 1, -5.0},
      {-0.0, 1, -5.0},  {4.9e-324, 1, -5.0}, {std::numeric_limits<double>::max(), 1, 299.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mass);
    IsotopeRecord first{};
    ASSERT_EQ(KalvoFirstMass(list.get(), &first, 7.0), 1);  // a walk under way
    Guarded<IsotopeRecord> record;
    EXPECT_EQ(KalvoFirstMass(list.get(), &record.value, c.mass), c.status);
    EXPECT_TRUE(record.GuardIntact());
    if (c.status == 1) {
      EXPECT_EQ(record.value.Mass, c.found);
    } else {
      EXPECT_TRUE(record.ValueUntouched());
      // The walk under way at slot 7 goes on where it was.
      ASSERT_EQ(KalvoNextMass(list.get(), &first), 1);
      EXPECT_EQ(first.Mass, 7.1);
    }
  }
}

TEST(BadArguments, DeletedAndForeignHandlesAreIgnoredByKalvoDeleteList) {
  const List kept = BundledList();
  const std::vector<IsotopeFields> contents = ListContents(kept.get());

  KalvoList* deleted = KalvoCreateList();
  ASSERT_NE(deleted, nullptr);
  KalvoDeleteList(deleted);
  IsotopeRecord record{};
  const std::function<void()> calls[] = {
      [&] { KalvoDeleteList(deleted); },  // again, and again below
      [&] { KalvoDeleteList(deleted); },
      [&] { KalvoDeleteList(nullptr); },
      [&] { KalvoDeleteList(reinterpret_cast<KalvoList*>(reinterpret_cast<char*>(kept.get()) + 8)); },
      [&] { KalvoDeleteList(reinterpret_cast<KalvoList*>(&record)); },
  };
  for (const auto& call : calls) {
    call();
    EXPECT_EQ(ListContents(kept.get()), contents);
  }
  // The library still creates and deletes lists as before.
  KalvoList* fresh = KalvoCreateList();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(KalvoFirstMass(fresh, &record, 40.0), 0);
  KalvoDeleteList(fresh);
  KalvoDeleteList(fresh);
}
