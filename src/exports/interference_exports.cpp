// The interference queries.
#include "common/c_barrier.hpp"
#include "exports/kalvo_list.hpp"

using namespace kalvo;

extern "C" {

KALVO_EXPORT int32_t KALVO_CALL KalvoFirstInterference(KalvoList* list, InterferenceRecord* record, double mass,
                                                       double threshold) {
  if (list == nullptr || record == nullptr) return 0;
  InterferenceRecord found{};
  const int32_t status =
      Guarded<int32_t>(0, [&]() -> int32_t { return FirstInterference(*list, found, mass, threshold); });
  if (status != 0) {
    *record = found;
  } else {
    // Nothing found: the record says so in every field a host reads.
    record->Formula = nullptr;
    record->Mass = 0.0;
    record->Abundance = 0.0;
    record->IsotopeCount = 0;
  }
  return status;
}

KALVO_EXPORT int32_t KALVO_CALL KalvoNextInterference(KalvoList* list, InterferenceRecord* record) {
  if (list == nullptr) return 0;
  return Guarded<int32_t>(0, [&]() -> int32_t {
    if (!list->Interferences) return 0;
    InterferenceRecord found{};
    const int32_t status = list->Interferences->NextItem(found);
    if (status != 0 && record != nullptr) *record = found;
    return status;
  });
}

}  // extern "C"
