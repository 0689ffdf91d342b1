// The elements file: the input becomes a file, KalvoReadElements builds a
// list from it, and every query export runs over that list, an
// interference search over its own isotopes included.  Besides memory
// errors and undefined behaviour, the target checks that both of the
// list's indexes agree, that every iteration ends and that every search
// result keeps the search's promises.
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "exports/kalvo_list.hpp"
#include "fuzz_support.hpp"
#include "robustness/list_contents.hpp"
#include "search_check.hpp"
#include "support/environment.hpp"
#include "support/test_support.hpp"

using kalvo::ElementList;
using kalvo::IsotopeNode;
using kalvo_fuzz::Require;

namespace {

bool IsAsciiLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name that its own text finds: letters only, as element texts are read.
bool FoundByItsText(std::uint16_t name) {
  const unsigned low = name & 0xFFu;
  return IsAsciiLetter(name >> 8) && (low == 0 || IsAsciiLetter(low));
}

// Every node reached through the buckets lies in the mass table at its own
// slot, once; the back links and the pool count are right.
void CheckIndexes(const ElementList& list) {
  std::set<const IsotopeNode*> byElement;
  for (int bucket = 0; bucket < ElementList::kBucketCount; ++bucket) {
    const IsotopeNode& head = list.BucketHead(bucket);
    if (head.Id == 0) {
      Require(head.ElemLink == nullptr && head.NextIso == nullptr, "an empty bucket links to nothing");
      continue;
    }
    for (const IsotopeNode* element = &head; element != nullptr; element = element->ElemLink) {
      Require(ElementList::BucketOf(element->Record.Name) == bucket, "an element lies in its own bucket");
      const IsotopeNode* previous = nullptr;
      for (const IsotopeNode* node = element; node != nullptr; node = node->NextIso) {
        Require(node->PrevIso == previous, "PrevIso points back");
        Require(node->Record.Name == element->Record.Name, "an element's isotopes carry its name");
        Require(byElement.insert(node).second, "an isotope is reached once");
        Require(byElement.size() <= list.InsertCount(), "no more isotopes than were inserted");
        previous = node;
      }
    }
  }
  std::size_t byMass = 0;
  for (int slot = 0; slot < ElementList::kSlotCount; ++slot) {
    double previousMass = -std::numeric_limits<double>::infinity();
    for (const IsotopeNode* node = list.SlotHead(slot); node != nullptr; node = node->MassLink) {
      Require(++byMass <= list.InsertCount(), "the mass table holds each isotope once");
      Require(ElementList::MassSlotOf(node->Record.Mass) == slot, "an isotope lies in its mass slot");
      Require(!(node->Record.Mass < previousMass), "a mass slot is in ascending mass");
      Require(byElement.count(node) == 1, "the mass table holds only isotopes of the buckets");
      previousMass = node->Record.Mass;
    }
  }
  Require(byMass == list.InsertCount() && byElement.size() == list.InsertCount(), "both indexes hold every isotope");
  Require(list.PoolUsed() <= list.PoolLength(), "the pool is used within its length");
}

// Runs an element walk to its end; it may not take more steps than the
// list has isotopes.
void WalkToTheEnd(KalvoList* list, std::size_t isotopes) {
  IsotopeRecord record{};
  std::size_t steps = 0;
  while (KalvoNextIsotope(list, &record) != 0) Require(++steps <= isotopes, "an element walk ends");
  Require(KalvoNextIsotope(list, &record) == 0, "an ended walk stays ended");
}

void QueryEverything(KalvoList* list, const std::vector<kalvo_test::IsotopeFields>& contents) {
  IsotopeRecord record{};
  std::set<std::uint16_t> names;
  for (const auto& isotope : contents) names.insert(isotope.name);
  for (const std::uint16_t name : names) {
    KalvoWideChar text[3];
    KalvoSymbolToString(text, name);
    Require(KalvoFirstIsotope(list, &record, text) == 1 || !FoundByItsText(name), "a stored element is found");
    WalkToTheEnd(list, contents.size());
    if (KalvoMainIsotope(list, &record, text) != 0) {
      Require(KalvoNextIsotope(list, &record) == 0, "the main isotope ends the walk");
    }
  }
  // Each of these walks its element, so a few hundred keep a large list quick.
  constexpr std::size_t kMassNumberQueries = 256;
  for (std::size_t i = 0; i < contents.size() && i < kMassNumberQueries; ++i) {
    const auto& isotope = contents[i];
    if (!(std::fabs(isotope.mass) < 1e6)) continue;
    KalvoWideChar symbol[3];
    KalvoSymbolToString(symbol, isotope.name);
    kalvo_test::WString text = kalvo_test::W(std::to_string(std::llround(isotope.mass)));
    text += symbol;
    if (KalvoFirstIsotope(list, &record, text.c_str()) != 0) WalkToTheEnd(list, contents.size());
  }
  for (const double mass : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), -1.0, 1e300}) {
    if (KalvoFirstMass(list, &record, mass) != 0) {
      std::size_t steps = 0;
      while (KalvoNextMass(list, &record) != 0) Require(++steps <= contents.size(), "a mass walk ends");
    }
  }
  Require(KalvoFirstMass(list, &record, std::numeric_limits<double>::quiet_NaN()) == 0, "NaN finds no mass");
}

// Every combination of up to three components is tried, so the search takes
// few elements, each with few isotopes.
constexpr std::size_t kMaxComponentElements = 3;
constexpr std::size_t kMaxIsotopesOfAComponent = 8;

// An interference search over the list's own isotopes: a few of its
// elements become the components, and the search looks where the first of
// them lies twice over, so that combinations fall into its window.
void SearchInterferences(KalvoList* list, const std::vector<kalvo_test::IsotopeFields>& contents) {
  std::map<std::uint16_t, std::size_t> isotopesByFoldedName;
  for (const auto& isotope : contents) ++isotopesByFoldedName[kalvo::FoldSymbol(isotope.name)];
  std::string settings = "[interference]\n";
  std::size_t entries = 0;
  double mass = 56.0;
  for (const auto& isotope : contents) {
    if (entries == kMaxComponentElements) break;
    std::size_t& isotopes = isotopesByFoldedName[kalvo::FoldSymbol(isotope.name)];
    if (!FoundByItsText(isotope.name) || isotopes > kMaxIsotopesOfAComponent) continue;
    if (entries == 0) mass = 2 * isotope.mass + 0.05;
    KalvoWideChar text[3];
    KalvoSymbolToString(text, isotope.name);
    settings += "00" + std::to_string(entries++) + "=" + kalvo_test::N(text) + "\n";
    isotopes = kMaxIsotopesOfAComponent + 1;  // each element once
  }
  kalvo_fuzz::WriteScratchFile("kalvo.ini", settings);
  kalvo_fuzz::CheckedSearch(list, mass, 0.0);
}

// The read with a report stores what the plain read stores, and the report
// is consistent with it: the data end on a line of the file, records above
// 299 are named in ascending lines, and too many records refuse the file.
void CheckReport(const kalvo_test::WString& path, std::int32_t status, std::size_t stored) {
  kalvo::ElementList list;
  kalvo::ElementsReadReport report;
  Require(list.ReadElements(path.c_str(), report) == status, "the report leaves the result alone");
  Require(list.InsertCount() == stored, "the report leaves the contents alone");
  Require(report.Opened, "the file opened");
  std::size_t line = 1;
  for (const kalvo::SkippedRecord& skipped : report.AboveHighestMass) {
    Require(skipped.Mass > 299.0 && skipped.Line >= line, "skipped records are above 299, in file order");
    line = skipped.Line;
  }
  if (report.End) {
    Require(report.End->Line >= 1 && report.End->Line >= line, "the data end after the last record they hold");
  }
  if (report.End && report.End->Reason == kalvo::DataEndReason::TooManyRecords) {
    Require(status == 0 && stored == 0, "a file of too many records is refused whole");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The settings hold component entries only, no file locations.
  static const bool named =
      (kalvo_test::SetEnvironment("KALVO_SETTINGS", kalvo_fuzz::WriteScratchFile("kalvo.ini", "").string()), true);
  (void)named;
  const kalvo_test::WString path =
      kalvo_test::PathText(kalvo_fuzz::WriteScratchFile("elements.els", kalvo_fuzz::Bytes(data, size)));
  const kalvo_test::List list(KalvoCreateList());
  Require(list != nullptr, "a list is created");

  const std::int32_t status = KalvoReadElements(list.get(), path.c_str());
  CheckIndexes(list->Elements);
  const std::vector<kalvo_test::IsotopeFields> contents = kalvo_test::ListContents(list.get());
  Require(status == 0 || !contents.empty(), "a successful read stored an isotope");
  for (const auto& isotope : contents) Require(isotope.mass <= 299.0, "no isotope above 299 is stored");

  CheckReport(path, status, contents.size());

  if (!contents.empty()) {
    Require(KalvoReadElements(list.get(), path.c_str()) == 0, "a list that holds isotopes is not read again");
    Require(kalvo_test::ListContents(list.get()) == contents, "a refused read leaves the list as it was");
  }
  QueryEverything(list.get(), contents);
  SearchInterferences(list.get(), contents);
  return 0;
}
