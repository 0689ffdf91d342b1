// The interference queries.
#include "exports/c_barrier.hpp"
#include "exports/kalvo_list.hpp"
#include "interference/interference_list.hpp"

using namespace kalvo;

extern "C" {

KALVO_EXPORT int32_t KALVO_CALL KalvoFirstInterference(KalvoList* list, InterferenceRecord* record, double mass,
                                                       double threshold) {
  if (list == nullptr || record == nullptr) return 0;
  InterferenceRecord found{};
  const int32_t status = Guarded<int32_t>(0, [&]() -> int32_t {
    InterferenceList* engine = ListOf(list)->IntfList();
    return engine == nullptr ? 0 : engine->FirstInterference(found, mass, threshold);
  });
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
  return Guarded<int32_t>(0, [&]() -> int32_t {
    if (list == nullptr) return 0;
    InterferenceList* engine = ListOf(list)->IntfList();
    if (engine == nullptr) return 0;
    InterferenceRecord found{};
    const int32_t status = engine->NextItem(found);
    if (status != 0 && record != nullptr) *record = found;
    return status;
  });
}

}  // extern "C"
