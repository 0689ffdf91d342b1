/* The public header compiled as C99 with warnings as errors: its record
 * layouts checked from C, and every export called once. */
#include <stddef.h>
#include <stdio.h>

#include "kalvo.h"

_Static_assert(sizeof(IsotopeRecord) == 40, "IsotopeRecord size");
_Static_assert(offsetof(IsotopeRecord, Mass) == 8, "IsotopeRecord.Mass");
_Static_assert(offsetof(IsotopeRecord, AbundanceFormat) == 32, "IsotopeRecord.AbundanceFormat");
_Static_assert(sizeof(InterferenceRecord) == 32, "InterferenceRecord size");
_Static_assert(offsetof(InterferenceRecord, IsotopeCount) == 24, "InterferenceRecord.IsotopeCount");

static int failures = 0;

static void check(int condition, const char *what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  KalvoWideChar version[11];
  KalvoWideChar symbol[3];
  static const KalvoWideChar fe[] = {'F', 'e', 0};
  IsotopeRecord *isotope = KalvoCreateIsotope();
  InterferenceRecord *interference = KalvoCreateInterference();
  KalvoList *list = KalvoCreateList();

  check(KALVO_GetVersion(version) == 1 && version[0] == 'u' && version[10] == 0, "version");
  check(isotope != NULL && interference != NULL && list != NULL, "create");

  check(KalvoNumberSymbols() == 104, "number of symbols");
  check(KalvoNumberToSymbol(26) == 0x4665, "number to symbol");
  check(KalvoSymbolToNumber(0x4665) == 26, "symbol to number");
  check(KalvoNumberToName(26) != NULL && KalvoNumberToName(26)[0] == 'I', "number to name");
  check(KalvoSymbolToString(symbol, 0x4665) == symbol && symbol[1] == 'e', "symbol to string");
  check(KalvoStringToSymbol(fe) == 0x4665, "string to symbol");

  check(KalvoReadElements(NULL, fe) == 0, "read elements with a null list");
  check(KalvoFirstMass(list, isotope, 56.0) == 0, "first mass on an empty list");
  check(KalvoNextMass(list, isotope) == 0, "next mass");
  check(KalvoFirstIsotope(list, isotope, fe) == 0, "first isotope");
  check(KalvoNextIsotope(list, isotope) == 0, "next isotope");
  check(KalvoMainIsotope(list, isotope, fe) == 0, "main isotope");

  check(KalvoFirstInterference(list, interference, 56.0, 0.01) == 0 && interference->Formula == NULL,
        "first interference on an unread list");
  check(KalvoNextInterference(list, interference) == 0, "next interference");

  isotope->Mass = 1.0;
  check(KalvoIsotopeMass(isotope) == 1.0, "isotope mass");
  check(KalvoIsotopeSymbol(NULL) == 0 && KalvoIsotopeAbundance(NULL) == 0.0 && KalvoIsotopeAbundanceFormat(NULL) == 0 &&
            KalvoIsotopeRSF(NULL) == 0.0,
        "isotope accessors with null");
  interference->Mass = 2.0;
  check(KalvoInterferenceMass(interference) == 2.0, "interference mass");
  check(KalvoInterferenceFormula(NULL) == NULL && KalvoInterferenceAbundance(NULL) == 0.0,
        "interference accessors with null");

  KalvoDeleteList(list);
  KalvoDeleteIsotope(isotope);
  KalvoDeleteInterference(interference);
  return failures == 0 ? 0 : 1;
}
