// The element texts of KalvoFirstIsotope and KalvoMainIsotope.  The input
// is UTF-16 text, two bytes a unit, low byte first, held in a buffer that
// ends with its terminator.  It goes to two lists: the bundled elements,
// and a small list of names that share buckets, differ in letter case or
// hold digits and 8-bit characters.  Each query runs while an iteration of
// iron is under way, which a query that finds nothing must leave alone.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "robustness/list_contents.hpp"
#include "support/environment.hpp"
#include "support/test_support.hpp"

using kalvo_fuzz::Require;

namespace {

constexpr char kOddNames[] =
    "Fe 53.9396 5.845 1\n"
    "Fe 57.9333 0.282 1\n"
    "FE 55.9349 91.754 1\n"
    "fe 56.9354 2.119 1\n"
    "Zn 63.9291 48.6 1\n"
    "Gd 157.924 24.84 1\n"
    "Zn 65.926 27.9 1\n"
    "H1 1.0078 99.9 1\n"
    "1H 2.014 0.1 1\n"
    "\xC3\xA9 100.0 50 1\n"
    "e 10.0 1 1\n"
    "- 12.0 1 1\n";

struct Lists {
  kalvo_test::List bundled;
  kalvo_test::List odd;
};

kalvo_test::List ReadList(const kalvo_test::WString& path) {
  kalvo_test::List list(KalvoCreateList());
  Require(list != nullptr && KalvoReadElements(list.get(), path.c_str()) == 1, "a fixture list is read");
  return list;
}

const Lists& TheLists() {
  static const Lists lists = [] {
    kalvo_test::UnsetEnvironment("KALVO_SETTINGS");
    const auto bundled = std::filesystem::path(KALVO_SOURCE_DATA_DIR) / "elements.els";
    const auto odd = kalvo_fuzz::WriteScratchFile("odd.els", kOddNames);
    return Lists{ReadList(kalvo_test::PathText(bundled)), ReadList(kalvo_test::PathText(odd))};
  }();
  return lists;
}

// Starts an iteration of iron and returns the record that its next step
// must give.
IsotopeRecord StartIronWalk(KalvoList* list) {
  IsotopeRecord record{};
  Require(KalvoFirstIsotope(list, &record, kalvo_test::W("Fe").c_str()) == 1, "iron is found");
  IsotopeRecord second{};
  Require(KalvoNextIsotope(list, &second) == 1, "iron has a second isotope");
  Require(KalvoFirstIsotope(list, &record, kalvo_test::W("Fe").c_str()) == 1, "iron is found again");
  return second;
}

bool SameRecord(const IsotopeRecord& a, const IsotopeRecord& b) {
  return a.Name == b.Name && a.Mass == b.Mass && a.Abundance == b.Abundance && a.RSF == b.RSF &&
         a.AbundanceFormat == b.AbundanceFormat;
}

// The rest of an element walk, after the record it started with.
std::vector<IsotopeRecord> WalkToTheEnd(KalvoList* list, const IsotopeRecord& first) {
  std::vector<IsotopeRecord> walk{first};
  IsotopeRecord record{};
  while (KalvoNextIsotope(list, &record) != 0) {
    walk.push_back(record);
    Require(walk.size() < 300, "an element walk ends");
  }
  return walk;
}

// The isotope a main query must find in a walk of the whole element: the
// earliest of the greatest abundance.
const IsotopeRecord& MostAbundant(const std::vector<IsotopeRecord>& walk) {
  const IsotopeRecord* best = &walk.front();
  for (const IsotopeRecord& isotope : walk) {
    if (isotope.Abundance > best->Abundance) best = &isotope;
  }
  return *best;
}

bool IsWhiteSpace(KalvoWideChar c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool IsDigit(KalvoWideChar c) { return c >= '0' && c <= '9'; }

// A text that starts with a mass number other than 0 ("56Fe", " -7x").  Its
// query walks the element for an isotope of that mass number, and when the
// element is there but no isotope has it, the walk is over.
bool StartsWithMassNumber(const KalvoWideChar* text) {
  while (IsWhiteSpace(*text)) ++text;
  if (*text == '+' || *text == '-') ++text;
  for (; IsDigit(*text); ++text) {
    if (*text != '0') return true;
  }
  return false;
}

void Query(KalvoList* list, const KalvoWideChar* text) {
  IsotopeRecord next{};
  IsotopeRecord expected = StartIronWalk(list);
  IsotopeRecord record{};
  std::vector<IsotopeRecord> element;
  if (KalvoFirstIsotope(list, &record, text) == 0) {
    if (KalvoNextIsotope(list, &next) == 0) {
      Require(StartsWithMassNumber(text), "a first query that finds nothing leaves the walk under way");
    } else {
      Require(SameRecord(next, expected), "a first query that finds nothing leaves the walk where it was");
    }
  } else {
    element = WalkToTheEnd(list, record);
  }
  // Without a mass number both queries look the element up alike, and the
  // first query's walk is the whole element.
  const bool sameLookup = !StartsWithMassNumber(text);

  expected = StartIronWalk(list);
  IsotopeRecord main{};
  if (KalvoMainIsotope(list, &main, text) == 0) {
    Require(!sameLookup || element.empty(), "both queries find the same elements");
    Require(KalvoNextIsotope(list, &next) == 1 && SameRecord(next, expected),
            "a main query that finds nothing leaves the walk under way");
  } else {
    Require(!sameLookup || !element.empty(), "both queries find the same elements");
    if (sameLookup) Require(SameRecord(main, MostAbundant(element)), "the main isotope is the most abundant");
    Require(KalvoNextIsotope(list, &next) == 0, "the main isotope ends the walk");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Lists& lists = TheLists();
  const std::vector<KalvoWideChar> text = kalvo_fuzz::WideText(kalvo_fuzz::Bytes(data, size));
  Query(lists.bundled.get(), text.data());
  Query(lists.odd.get(), text.data());
  return 0;
}
