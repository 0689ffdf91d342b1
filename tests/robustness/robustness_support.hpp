// What the bad-input tests share: records and texts with guard bytes
// behind them, new lists, and elements files written into a temporary
// folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kalvo.h"
#include "robustness/list_contents.hpp"
#include "support/test_support.hpp"

namespace kalvo_test {

// A value with guard bytes right behind it, all set to one pattern, so
// that a write beyond the value's room shows.  The value starts out filled
// with the pattern too, so that a write into it shows as well.
template <class Value, std::size_t GuardBytes = 16>
struct Guarded {
  static constexpr unsigned char kPattern = 0xA5;
  Value value;
  std::array<unsigned char, GuardBytes> guard;

  Guarded() {
    std::memset(static_cast<void*>(&value), kPattern, sizeof value);
    guard.fill(kPattern);
  }
  bool GuardIntact() const {
    return std::all_of(guard.begin(), guard.end(), [](unsigned char b) { return b == kPattern; });
  }
  bool ValueUntouched() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    return std::all_of(bytes, bytes + sizeof value, [](unsigned char b) { return b == kPattern; });
  }
};

inline List NewList() {
  List list(KalvoCreateList());
  EXPECT_NE(list, nullptr);
  return list;
}

// A record as the tables write it: symbol code and mass.
struct NameAndMass {
  std::uint16_t name;
  double mass;
  bool operator==(const NameAndMass&) const = default;
};

inline std::vector<NameAndMass> NamesAndMasses(KalvoList* list) {
  std::vector<NameAndMass> out;
  for (const IsotopeFields& isotope : ListContents(list)) out.push_back({isotope.name, isotope.mass});
  return out;
}

inline void PrintTo(const NameAndMass& value, std::ostream* out) {
  *out << std::hex << "0x" << value.name << std::dec << "@" << value.mass;
}

inline constexpr std::uint16_t kH = 0x4800, kHe = 0x4865, kLi = 0x4C69;

// Three records that read without a fault.
inline constexpr char kThreeRecords[] = "H 1.0 99 1.0\nHe 4.0 100 1.0\nLi 6.0 7.5 0.8\n";
inline const std::vector<NameAndMass> kThreeRecordsRead{{kH, 1.0}, {kHe, 4.0}, {kLi, 6.0}};

// Reads `bytes`, written as a file of that name, into `list`.
inline std::int32_t ReadBytes(const TempDir& dir, KalvoList* list, std::string_view bytes,
                              const std::string& name = "elements.els") {
  return KalvoReadElements(list, PathText(dir.Write(name, bytes)).c_str());
}

// What a read left: a list that holds nothing must still take a good file
// whole, and one that holds isotopes must refuse any further read and keep
// them.  Either way the list was left as a list, not half a read.
inline void ExpectStillUsable(const TempDir& dir, KalvoList* list) {
  const std::vector<NameAndMass> before = NamesAndMasses(list);
  const std::int32_t again = ReadBytes(dir, list, kThreeRecords, "again.els");
  if (before.empty()) {
    EXPECT_EQ(again, 1);
    EXPECT_EQ(NamesAndMasses(list), kThreeRecordsRead);
  } else {
    EXPECT_EQ(again, 0);
    EXPECT_EQ(NamesAndMasses(list), before);
  }
}

}  // namespace kalvo_test
