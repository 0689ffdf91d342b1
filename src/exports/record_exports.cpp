// The public records: creation, release and field accessors.
#include <memory>

#include "common/c_barrier.hpp"
#include "kalvo.h"

using namespace kalvo;

extern "C" {

KALVO_EXPORT IsotopeRecord* KALVO_CALL KalvoCreateIsotope(void) {
  return Guarded<IsotopeRecord*>(nullptr, [] { return std::make_unique<IsotopeRecord>().release(); });
}

KALVO_EXPORT void KALVO_CALL KalvoDeleteIsotope(IsotopeRecord* record) { std::unique_ptr<IsotopeRecord> owned(record); }

KALVO_EXPORT KalvoSymbolCode KALVO_CALL KalvoIsotopeSymbol(const IsotopeRecord* record) {
  return record == nullptr ? 0 : record->Name;
}

KALVO_EXPORT double KALVO_CALL KalvoIsotopeMass(const IsotopeRecord* record) {
  return record == nullptr ? 0.0 : record->Mass;
}

KALVO_EXPORT double KALVO_CALL KalvoIsotopeAbundance(const IsotopeRecord* record) {
  return record == nullptr ? 0.0 : record->Abundance;
}

KALVO_EXPORT int16_t KALVO_CALL KalvoIsotopeAbundanceFormat(const IsotopeRecord* record) {
  return record == nullptr ? 0 : record->AbundanceFormat;
}

KALVO_EXPORT double KALVO_CALL KalvoIsotopeRSF(const IsotopeRecord* record) {
  return record == nullptr ? 0.0 : record->RSF;
}

KALVO_EXPORT InterferenceRecord* KALVO_CALL KalvoCreateInterference(void) {
  return Guarded<InterferenceRecord*>(nullptr, [] { return std::make_unique<InterferenceRecord>().release(); });
}

KALVO_EXPORT void KALVO_CALL KalvoDeleteInterference(InterferenceRecord* record) {
  std::unique_ptr<InterferenceRecord> owned(record);
}

KALVO_EXPORT const KalvoWideChar* KALVO_CALL KalvoInterferenceFormula(const InterferenceRecord* record) {
  return record == nullptr ? nullptr : record->Formula;
}

KALVO_EXPORT double KALVO_CALL KalvoInterferenceMass(const InterferenceRecord* record) {
  return record == nullptr ? 0.0 : record->Mass;
}

KALVO_EXPORT double KALVO_CALL KalvoInterferenceAbundance(const InterferenceRecord* record) {
  return record == nullptr ? 0.0 : record->Abundance;
}

}  // extern "C"
