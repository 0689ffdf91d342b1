// Conversions between atomic numbers, symbol codes, names and text.
#include "kalvo.h"
#include "symbols/periodic_table.hpp"
#include "symbols/symbol_code.hpp"

using namespace kalvo;

extern "C" {

KALVO_EXPORT KalvoSymbolCode KALVO_CALL KalvoNumberToSymbol(uint16_t number) {
  const PeriodicEntry* entry = PeriodicEntryOf(number);
  return entry == nullptr ? 0 : entry->code;
}

KALVO_EXPORT uint16_t KALVO_CALL KalvoSymbolToNumber(KalvoSymbolCode code) { return AtomicNumberOf(code); }

KALVO_EXPORT const KalvoWideChar* KALVO_CALL KalvoNumberToName(uint16_t number) {
  const PeriodicEntry* entry = PeriodicEntryOf(number);
  return entry == nullptr ? nullptr : entry->name;
}

KALVO_EXPORT int32_t KALVO_CALL KalvoNumberSymbols(void) { return static_cast<int32_t>(PeriodicTableSize()); }

KALVO_EXPORT KalvoWideChar* KALVO_CALL KalvoSymbolToString(KalvoWideChar* destination, KalvoSymbolCode code) {
  return SymbolToText(destination, code);
}

KALVO_EXPORT KalvoSymbolCode KALVO_CALL KalvoStringToSymbol(const KalvoWideChar* text) { return SymbolFromText(text); }

}  // extern "C"
