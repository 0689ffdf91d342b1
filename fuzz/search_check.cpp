#include "search_check.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exports/kalvo_list.hpp"
#include "fuzz_support.hpp"
#include "interference/reference_search.hpp"
#include "interference/search_window.hpp"

namespace kalvo_fuzz {
namespace {

constexpr std::size_t kFormulaRoom = 260;
constexpr std::size_t kLinePieceRoom = 253;
constexpr std::size_t kMaxResults = 1000000;
constexpr double kWindow = kalvo::kWindowHalfWidth;
// The reference tries every ordered combination, so it checks searches of
// a few components only.
constexpr std::size_t kMaxReferenceComponents = 16;

// A combination as it was handed out, bit for bit.
struct Combination {
  std::basic_string<KalvoWideChar> formula;
  std::uint64_t mass;
  std::uint64_t abundance;
  std::int32_t isotopes;
  bool operator==(const Combination&) const = default;
};

Combination CombinationOf(const InterferenceRecord& record) {
  return {record.Formula, std::bit_cast<std::uint64_t>(record.Mass), std::bit_cast<std::uint64_t>(record.Abundance),
          record.IsotopeCount};
}

// The combinations of the list's last search are the reference search's
// over the same components and window, in the same order once sorted by
// mass as the list sorts them.
void CompareWithReference(KalvoList* list, const std::vector<Combination>& handedOut) {
  const kalvo::InterferenceList* engine = list->Interferences ? &*list->Interferences : nullptr;
  if (engine == nullptr || engine->Components().size() > kMaxReferenceComponents) return;
  const kalvo::InterferenceResults reference = kalvo::ReferenceCombinations(engine->Components(), engine->Window());
  std::vector<kalvo::InterferenceItem> expected = reference.Items;
  std::stable_sort(expected.begin(), expected.end(), kalvo::CompareByMass);
  Require(expected.size() == handedOut.size(), "the search finds the reference's combinations");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const kalvo::InterferenceItem& item = expected[i];
    Require(handedOut[i] == Combination{std::basic_string<KalvoWideChar>(item.Formula),
                                        std::bit_cast<std::uint64_t>(item.Mass),
                                        std::bit_cast<std::uint64_t>(item.Abundance), item.IsotopeCount},
            "each combination is the reference's, bit for bit");
  }
}

// A value rounded to double precision, as the search stores its window,
// also where a build computes wider than double (with an x87 unit).
double Rounded(double value) {
  const volatile double stored = value;
  return stored;
}

bool IsWhiteSpace(KalvoWideChar c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

void CheckResult(const InterferenceRecord& record, double mass, double threshold) {
  Require(record.Formula != nullptr, "a result has a formula");
  std::size_t length = 0;
  while (length < kFormulaRoom && record.Formula[length] != 0) ++length;
  Require(length < kFormulaRoom, "a formula ends within its room");
  Require(record.IsotopeCount >= 0 && record.IsotopeCount <= 3, "one to three isotopes, or a file entry");
  if (record.IsotopeCount == 0) {
    Require(length > 0 && length < kLinePieceRoom, "a file formula is shorter than a line piece");
    for (std::size_t i = 0; i < length; ++i) Require(!IsWhiteSpace(record.Formula[i]), "a file formula is one word");
  }
  Require(Rounded(mass - kWindow) <= record.Mass && record.Mass <= Rounded(mass + kWindow),
          "a result lies in the window");
  Require(Rounded(threshold / 100.0) <= record.Abundance, "a result reaches the threshold");
}

}  // namespace

std::size_t CheckedSearch(KalvoList* list, double mass, double threshold) {
  InterferenceRecord record{};
  std::size_t results = 0;
  std::vector<Combination> combinations;
  double previousMass = -std::numeric_limits<double>::infinity();
  for (std::int32_t found = KalvoFirstInterference(list, &record, mass, threshold); found != 0;
       found = KalvoNextInterference(list, &record)) {
    CheckResult(record, mass, threshold);
    Require(!(record.Mass < previousMass), "results come in ascending mass");
    Require(++results <= kMaxResults, "the results end");
    if (record.IsotopeCount != 0) combinations.push_back(CombinationOf(record));
    previousMass = record.Mass;
  }
  // A search at a mass or threshold that is not a number derives no
  // components, and the list's last ones are those of an earlier search.
  if (!std::isnan(mass) && !std::isnan(threshold)) CompareWithReference(list, combinations);
  if (results == 0) {
    Require(record.Formula == nullptr && record.Mass == 0.0 && record.Abundance == 0.0 && record.IsotopeCount == 0,
            "a search that finds nothing clears the record");
  }
  Require(KalvoNextInterference(list, &record) == 0, "the results stay ended");
  return results;
}

}  // namespace kalvo_fuzz
