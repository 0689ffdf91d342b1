/* The analysis header compiled as C99 with warnings as errors, and every
 * export called once on the bundled data. */
#include <stdio.h>
#include <string.h>

#include "kalvo_analysis.h"

static int failures = 0;

static void check(int condition, const char *what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  KalvoAnalysis *context = NULL;
  const char *json = NULL;
  const char *svg = NULL;
  const char *targets[] = {"56Fe"};
  const char *files[] = {KALVO_SOURCE_DATA_DIR "/interfer.ils"};
  const KalvoAnalysisIsotopeRecord *records = NULL;
  size_t count = 0;
  double number = 0.0;

  check(strlen(KalvoAnalysisVersion()) > 0, "version");
  check(KalvoAnalysisHasFeature("isobars") == 1, "feature");
  check(KalvoAnalysisCreate(&context) == KALVO_ANALYSIS_OK, "create");
  check(KalvoAnalysisDefaults(context, &json) == KALVO_ANALYSIS_OK && strstr(json, "\"components\"") != NULL,
        "defaults");
  check(KalvoAnalysisReadNumber(context, "resolution", "3e3", &number) == KALVO_ANALYSIS_OK && number == 3000.0,
        "typed number");
  check(KalvoAnalysisReadNumber(context, "resolution", "none", &number) == KALVO_ANALYSIS_OK && number != number,
        "none as NaN");
  check(KalvoAnalysisUseSettingsFile(context, NULL, &json) == KALVO_ANALYSIS_OK, "no settings");
  check(KalvoAnalysisSetDefaultInterferenceFile(context, KALVO_SOURCE_DATA_DIR "/interfer.ils") == KALVO_ANALYSIS_OK,
        "default interference file");
  check(KalvoAnalysisReadElements(context, KALVO_SOURCE_DATA_DIR "/elements.els", &json) == KALVO_ANALYSIS_OK, "read");
  check(KalvoAnalysisElement(context, "iron", &json) == KALVO_ANALYSIS_OK && strstr(json, "\"Fe\"") != NULL, "element");
  check(KalvoAnalysisPeriodicTable(context, &json) == KALVO_ANALYSIS_OK, "table");
  check(KalvoAnalysisIsotopes(context, "Fe", &json) == KALVO_ANALYSIS_OK, "isotopes");
  check(KalvoAnalysisIsotopeRecords(context, &records, &count) == KALVO_ANALYSIS_OK && count == 4, "records");
  check(KalvoAnalysisIsotope(context, "Fe-56", &json) == KALVO_ANALYSIS_OK, "isotope");
  check(KalvoAnalysisMainIsotope(context, "Fe", &json) == KALVO_ANALYSIS_OK, "main isotope");
  check(KalvoAnalysisNominalMass(context, "56", &json) == KALVO_ANALYSIS_OK, "nominal mass");
  check(KalvoAnalysisSetIonTemplates(context, NULL, 0, &json) == KALVO_ANALYSIS_OK &&
            strstr(json, "\"templates\"") != NULL,
        "templates");
  check(KalvoAnalysisInterferences(context, targets, 1, NULL, NULL, KALVO_ANALYSIS_DEFAULT_THRESHOLD, 3000.0, &json) ==
                KALVO_ANALYSIS_OK &&
            strstr(json, "40Ar16O") != NULL,
        "interferences");
  check(KalvoAnalysisChoose(context, "Fe", NULL, "Ca:10", "oxide=0.02", NULL, KALVO_ANALYSIS_DEFAULT_THRESHOLD, 4000.0,
                            &json) == KALVO_ANALYSIS_OK &&
            strstr(json, "\"recommended\": \"56Fe\"") != NULL,
        "choose");
  check(KalvoAnalysisPicture(context, &svg) == KALVO_ANALYSIS_OK && strstr(svg, "<svg") != NULL, "picture");
  check(KalvoAnalysisCheckFile(context, KALVO_SOURCE_DATA_DIR "/interfer.ils", KALVO_ANALYSIS_FILE_GUESS, &json) ==
            KALVO_ANALYSIS_OK,
        "check");
  check(KalvoAnalysisCheckFiles(context, files, 1, KALVO_ANALYSIS_FILE_GUESS, &json) == KALVO_ANALYSIS_OK, "check");
  {
    static const char spectrum[] = "m/z,cps\n7,1500\n6,120\n";
    static const char values[] = "material,element,value_ug_per_g\nA,Li,1\n";
    check(KalvoAnalysisReadMeasurement(context, KALVO_ANALYSIS_MEASURED_SAMPLE, "s.csv", spectrum, sizeof spectrum - 1,
                                       &json) == KALVO_ANALYSIS_OK &&
              strstr(json, "\"spectrum\"") != NULL,
          "measurement");
    check(KalvoAnalysisSetReferenceValues(context, "r.csv", values, sizeof values - 1) == KALVO_ANALYSIS_OK,
          "reference values");
    check(KalvoAnalysisExplain(context, "Li", NULL, NULL, NULL, NULL, &json) == KALVO_ANALYSIS_OK &&
              strstr(json, "\"Li\"") != NULL,
          "explain");
  }
  check(KalvoAnalysisIsotope(context, "59Fe", &json) == KALVO_ANALYSIS_NOT_FOUND && json == NULL, "not found");
  check(strlen(KalvoAnalysisLastError(context)) > 0, "last error");
  KalvoAnalysisDestroy(context);
  return failures == 0 ? 0 : 1;
}
