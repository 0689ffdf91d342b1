// Lists as a host holds them: a handle that deletes itself, and what the
// list holds as seen through the exports, every isotope of the mass slots
// 0 to 299, walked with KalvoFirstMass and KalvoNextMass.  The walk moves
// the list's mass cursor and nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kalvo.h"

namespace kalvo_test {

// A list handle that is deleted when it goes.
struct ListDeleter {
  void operator()(KalvoList* list) const { KalvoDeleteList(list); }
};
using List = std::unique_ptr<KalvoList, ListDeleter>;

// The fields of a record that carry data; the padding bytes are left out.
struct IsotopeFields {
  std::uint16_t name = 0;
  double mass = 0.0;
  double abundance = 0.0;
  double rsf = 0.0;
  std::int16_t abundanceFormat = 0;
  bool operator==(const IsotopeFields&) const = default;
};

inline IsotopeFields FieldsOf(const IsotopeRecord& record) {
  return {record.Name, record.Mass, record.Abundance, record.RSF, record.AbundanceFormat};
}

inline constexpr int kMassSlots = 300;

// Slot by slot, each in ascending exact mass.
inline std::vector<IsotopeFields> ListContents(KalvoList* list) {
  std::vector<IsotopeFields> contents;
  IsotopeRecord record{};
  for (int slot = 0; slot < kMassSlots; ++slot) {
    for (std::int32_t found = KalvoFirstMass(list, &record, slot); found != 0; found = KalvoNextMass(list, &record)) {
      contents.push_back(FieldsOf(record));
    }
  }
  return contents;
}

}  // namespace kalvo_test
