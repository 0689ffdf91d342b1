#include "search_check.hpp"

#include <limits>

#include "fuzz_support.hpp"

namespace kalvo_fuzz {
namespace {

constexpr std::size_t kFormulaRoom = 260;
constexpr std::size_t kLinePieceRoom = 253;
constexpr std::size_t kMaxResults = 1000000;
constexpr double kWindow = 0.2;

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
  double previousMass = -std::numeric_limits<double>::infinity();
  for (std::int32_t found = KalvoFirstInterference(list, &record, mass, threshold); found != 0;
       found = KalvoNextInterference(list, &record)) {
    CheckResult(record, mass, threshold);
    Require(!(record.Mass < previousMass), "results come in ascending mass");
    Require(++results <= kMaxResults, "the results end");
    previousMass = record.Mass;
  }
  if (results == 0) {
    Require(record.Formula == nullptr && record.Mass == 0.0 && record.Abundance == 0.0 && record.IsotopeCount == 0,
            "a search that finds nothing clears the record");
  }
  Require(KalvoNextInterference(list, &record) == 0, "the results stay ended");
  return results;
}

}  // namespace kalvo_fuzz
