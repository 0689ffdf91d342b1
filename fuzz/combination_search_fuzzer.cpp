// The analysis layer's combination search over inputs that no elements
// file holds, against the plain enumeration of every multiset.  The input
// is read a byte at a time:
//
//   byte 0     the most atoms (byte % 9 - 1: -1 to 7, some outside 1 to 6)
//   byte 1     charges: bit 0 charge 1, bit 1 charge 2
//   then       the window's low end, its width and the threshold, each a
//              value (below); then elements while bytes last, at most five
//              with at most four isotopes each: a byte whose low bits give
//              the isotope count and whose bits 4 and 5 the doubly charged
//              roles, then a mass and an abundance per isotope.
//
// A value is a byte: 0xFF takes the next eight bytes as a double (NaN,
// infinities, negatives, subnormals), any other a small number on a grid
// (masses and fractions that coincide or sum exactly, as real ones nearly
// do).  The search must give, bit for bit, what the enumeration gives.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/combinations/reference_combinations.hpp"
#include "fuzz_support.hpp"

using kalvo::analysis::CombinationQuery;
using kalvo::analysis::SearchElement;
using kalvo_fuzz::Require;

namespace {

// Enough for every combination of a search to be enumerated in a few
// milliseconds.
constexpr std::size_t kMostElements = 5;
constexpr std::size_t kMostIsotopes = 4;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}
  bool Empty() const { return At_ >= Size_; }
  std::uint8_t Byte() { return At_ < Size_ ? Data_[At_++] : 0; }
  // A value: a raw double after 0xFF, else a step of `grid`.
  double Value(double grid) {
    const std::uint8_t first = Byte();
    if (first != 0xFF) return first * grid;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    return std::bit_cast<double>(bits);
  }

 private:
  const std::uint8_t* Data_;
  std::size_t Size_;
  std::size_t At_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader input(data, size);
  CombinationQuery query;
  query.MaxAtoms = input.Byte() % 9 - 1;
  const std::uint8_t charges = input.Byte();
  query.SinglyCharged = (charges & 1) != 0;
  query.DoublyCharged = (charges & 2) != 0;
  query.LowMass = input.Value(0.25);
  query.HighMass = query.LowMass + input.Value(0.01);
  query.MinAbundance = input.Value(1.0 / 256);
  while (!input.Empty() && query.Elements.size() < kMostElements) {
    const std::uint8_t head = input.Byte();
    SearchElement element;
    element.FormsDoublyCharged = (head & 0x10) != 0;
    element.DoublyChargedPartner = (head & 0x20) != 0;
    const std::size_t isotopes = head % (kMostIsotopes + 1);
    for (std::size_t i = 0; i < isotopes; ++i) {
      element.Masses.push_back(input.Value(0.5));
      element.Fractions.push_back(input.Value(1.0 / 128));
    }
    query.Elements.push_back(std::move(element));
  }

  const std::vector<kalvo::analysis::Combination> found = kalvo::analysis::SearchCombinations(query);
  for (const kalvo::analysis::Combination& combination : found) {
    Require(kalvo::analysis::Retained(query, combination), "every result lies in the window and reaches the threshold");
    Require(combination.AtomCount >= 1 && combination.AtomCount <= kalvo::analysis::AtomLimit(query),
            "as many atoms as asked for");
    Require(combination.Charge == 1 || combination.AtomCount == 2, "a doubly charged polyatomic has two atoms");
  }
  Require(kalvo::analysis::reference::SameResults(found, kalvo::analysis::reference::EnumerateCombinations(query)),
          "the search finds exactly what enumerating every multiset finds");
  return 0;
}
