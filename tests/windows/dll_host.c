/* A Windows host of kalvo.dll, written in C as hosts are: it loads the DLL
 * at run time, reaches every export by its plain name, reads the records
 * byte by byte at the offsets of the binary interface, and runs the
 * queries of a host on the bundled data.
 *
 *   kalvo_dll_host KALVO-DLL EXPORT-LIST ELEMENTS-FILE SETTINGS NO-FILE-SETTINGS ANALYSIS-DLL
 *
 * SETTINGS is a settings file whose Setup section points at the bundled
 * data and whose interference section names Ar, O, N, H and C, in this
 * order.  NO-FILE-SETTINGS is the same with CONTROL/LASTMASS set to 0,
 * which the library finds only through its string table: no interference
 * file then.  The host names them in KALVO_SETTINGS itself, after loading
 * the DLL, with SetEnvironmentVariableW, as a host on any runtime does; the
 * process starts without the variable.  ANALYSIS-DLL, the analysis
 * library's DLL, carries the project's version too.  Both DLLs then open
 * files in a folder named in scripts that the ANSI code page lacks.  The header is
 * compiled here as C99, with the Windows declarations. */
#include <windows.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "kalvo.h"

static int checks = 0;
static int failures = 0;

static void check(int condition, const char *what) {
  ++checks;
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

static HMODULE library;

/* Each export by its plain name, as the header declares it. */
#define EXPORT(name) ((__typeof__(&name))(void (*)(void))GetProcAddress(library, #name))

/* Every name of the export list resolves. */
static void ResolveExportList(const wchar_t *listPath) {
  FILE *list = _wfopen(listPath, L"r");
  char line[256];
  char what[300];
  int names = 0;
  check(list != NULL, "export list opens");
  if (list == NULL) return;
  while (fgets(line, sizeof line, list) != NULL) {
    char *name = line + strspn(line, " \t");
    size_t length = strcspn(name, " \t\r\n");
    name[length] = 0;
    if (length == 0 || name[0] == '#') continue;
    ++names;
    snprintf(what, sizeof what, "export %s found", name);
    check(GetProcAddress(library, name) != NULL, what);
  }
  fclose(list);
  check(names > 0, "export list names exports");
}

/* Exact comparison of doubles.  Passing both as double arguments drops
 * the excess precision that x87 arithmetic gives the constants. */
static int Same(double actual, double expected) { return actual == expected; }

/* Fields read from a record's bytes at their offsets. */
#define FIELD_READER(name, type)                                \
  static type name(const unsigned char *bytes, size_t offset) { \
    type value;                                                 \
    memcpy(&value, bytes + offset, sizeof value);               \
    return value;                                               \
  }
FIELD_READER(U16At, uint16_t)
FIELD_READER(I16At, int16_t)
FIELD_READER(I32At, int32_t)
FIELD_READER(DoubleAt, double)
FIELD_READER(PointerAt, const wchar_t *)

/* Record storage with eight guard bytes behind the record, aligned for
 * doubles. */
enum { kGuard = 0xA5, kIsotopeSize = 40, kInterferenceSize = 32 };
typedef union {
  double alignment;
  unsigned char bytes[kIsotopeSize + 8];
} RecordBlock;

static int GuardIntact(const RecordBlock *block, size_t size) {
  size_t i;
  for (i = size; i < sizeof block->bytes; ++i)
    if (block->bytes[i] != kGuard) return 0;
  return 1;
}

static void CheckVersionAndSymbols(void) {
  wchar_t version[16];
  wchar_t symbol[3];
  wmemset(version, 0x7777, 16);
  check(EXPORT(KALVO_GetVersion)(version) == 1 && wcscmp(version, L"unreleased") == 0 && version[11] == 0x7777,
        "version text, eleven units");
  check(EXPORT(KalvoNumberSymbols)() == 104, "104 table entries");
  check(EXPORT(KalvoNumberToSymbol)(26) == 0x4665, "26 is Fe");
  check(EXPORT(KalvoSymbolToNumber)(0x4665) == 26, "Fe is 26");
  check(wcscmp(EXPORT(KalvoNumberToName)(26), L"Iron") == 0, "26 is Iron");
  check(EXPORT(KalvoNumberToName)(104) == NULL, "no entry 104");
  check(EXPORT(KalvoSymbolToString)(symbol, 0x4800) == symbol && wcscmp(symbol, L"H") == 0, "0x4800 is H");
  check(EXPORT(KalvoStringToSymbol)(L"He") == 0x4865, "He is 0x4865");
}

static void CheckIsotopeQueries(KalvoList *list) {
  RecordBlock block;
  IsotopeRecord *record = (IsotopeRecord *)block.bytes;

  memset(block.bytes, kGuard, sizeof block.bytes);
  check(EXPORT(KalvoFirstIsotope)(list, record, L"56Fe") == 1, "56Fe found");
  check(U16At(block.bytes, 0) == 0x4665, "Name at 0");
  check(Same(DoubleAt(block.bytes, 8), 55.93493554), "Mass at 8");
  check(Same(DoubleAt(block.bytes, 16), 91.754), "Abundance at 16");
  check(Same(DoubleAt(block.bytes, 24), 1.0), "RSF at 24");
  check(I16At(block.bytes, 32) == 3, "AbundanceFormat at 32");
  check(GuardIntact(&block, kIsotopeSize), "nothing written beyond 40 bytes");
  check(EXPORT(KalvoIsotopeSymbol)(record) == 0x4665 && Same(EXPORT(KalvoIsotopeMass)(record), 55.93493554) &&
            Same(EXPORT(KalvoIsotopeAbundance)(record), 91.754) && Same(EXPORT(KalvoIsotopeRSF)(record), 1.0) &&
            EXPORT(KalvoIsotopeAbundanceFormat)(record) == 3,
        "isotope accessors read the same fields");
  check(EXPORT(KalvoNextIsotope)(list, record) == 1 && Same(EXPORT(KalvoIsotopeMass)(record), 56.93539195),
        "57Fe follows");

  check(EXPORT(KalvoMainIsotope)(list, record, L"fe") == 1 && Same(EXPORT(KalvoIsotopeMass)(record), 55.93493554),
        "main isotope of Fe");
  check(EXPORT(KalvoFirstIsotope)(list, record, L"H") == 1 && U16At(block.bytes, 0) == 0x4800,
        "hydrogen's Name in text form");

  check(EXPORT(KalvoFirstMass)(list, NULL, 40.0) == 1, "mass 40 without a record");
  check(EXPORT(KalvoNextMass)(list, record) == 1 && EXPORT(KalvoIsotopeSymbol)(record) == 0x4361, "Ca40 after Ar40");
  check(EXPORT(KalvoNextMass)(list, record) == 1 && EXPORT(KalvoIsotopeSymbol)(record) == 0x4B00, "K40 after Ca40");
  check(EXPORT(KalvoNextMass)(list, record) == 0, "three isotopes of mass 40");
}

/* The interferences near 56 u at a threshold of 0.01 %: two entries of
 * the interference file and the combinations of the components, each
 * listing its components from the highest index to the lowest. */
static const struct {
  const wchar_t *formula;
  double mass;
  int32_t isotopeCount;
} kNear56[] = {
    {L"112Cd++", 55.951382, 0},   {L"112Sn++", 55.952412, 0},   {L"O16Ar40", 55.957298, 2},
    {L"H1N15Ar40", 55.970317, 3}, {L"H2N14Ar40", 55.979559, 3},
};
enum { kNear56Count = sizeof kNear56 / sizeof kNear56[0] };

/* Searches near 56 u and compares the results with kNear56, its file
 * entries only when the list uses the interference file. */
static void CheckInterferenceSearch(KalvoList *list, int withFile) {
  RecordBlock block;
  InterferenceRecord *record = (InterferenceRecord *)block.bytes;
  int32_t status;
  int row = 0, layout = 1, expected = 1;

  check(sizeof(const wchar_t *) == KALVO_EXPECTED_POINTER_SIZE, "pointers of the target's width");
  memset(block.bytes, kGuard, sizeof block.bytes);
  for (status = EXPORT(KalvoFirstInterference)(list, record, 56.0, 0.01); status != 0;
       status = EXPORT(KalvoNextInterference)(list, record), ++row) {
    const wchar_t *formula = PointerAt(block.bytes, 0);
    const double mass = DoubleAt(block.bytes, 8);
    const int32_t isotopeCount = I32At(block.bytes, 24);
    layout = layout && formula == EXPORT(KalvoInterferenceFormula)(record) &&
             Same(mass, EXPORT(KalvoInterferenceMass)(record)) &&
             Same(DoubleAt(block.bytes, 16), EXPORT(KalvoInterferenceAbundance)(record)) &&
             GuardIntact(&block, kInterferenceSize);
    while (!withFile && row < kNear56Count && kNear56[row].isotopeCount == 0) ++row;
    expected = expected && row < kNear56Count && wcscmp(formula, kNear56[row].formula) == 0 &&
               fabs(mass - kNear56[row].mass) < 1e-6 && isotopeCount == kNear56[row].isotopeCount;
  }
  check(layout, "Formula at 0, Mass at 8, Abundance at 16, 32 bytes");
  check(expected && row == kNear56Count, withFile ? "the interferences near 56 with the interference file"
                                                  : "the interferences near 56 without the interference file");
  check(EXPORT(KalvoNextInterference)(list, NULL) == 0, "nothing after the last");
}

/* The version resource carries the project's version. */
static void CheckVersionResource(const wchar_t *dllPath) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(dllPath, &ignored);
  static unsigned char info[4096];
  VS_FIXEDFILEINFO *fixed = NULL;
  UINT fixedSize = 0;
  check(size > 0 && size <= sizeof info && GetFileVersionInfoW(dllPath, 0, size, info) &&
            VerQueryValueW(info, L"\\", (void **)&fixed, &fixedSize) && fixedSize >= sizeof *fixed &&
            fixed->dwFileVersionMS == ((DWORD)KALVO_EXPECTED_MAJOR << 16 | KALVO_EXPECTED_MINOR) &&
            fixed->dwFileVersionLS == (DWORD)KALVO_EXPECTED_PATCH << 16,
        "version resource");
}

/* ---- Paths outside the ANSI code page --------------------------------- */

typedef struct KalvoAnalysis KalvoAnalysis;
typedef int32_t(__cdecl *AnalysisCreate)(KalvoAnalysis **);
typedef void(__cdecl *AnalysisDestroy)(KalvoAnalysis *);
typedef int32_t(__cdecl *AnalysisWithPath)(KalvoAnalysis *, const char *, const char **);

/* A folder named in Greek and Chinese, which no Western code page holds. */
static const wchar_t kForeignFolder[] = L"\x03A9\x03BC\x03AD\x03B3\x03B1 \x6570\x636E";

static void Utf8Of(const wchar_t *text, char *out, int room) {
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, room, NULL, NULL) == 0) out[0] = 0;
}

/* Writes bytes to a file named by its wide name. */
static int WriteBytes(const wchar_t *path, const char *bytes) {
  FILE *file = _wfopen(path, L"wb");
  int written;
  if (file == NULL) return 0;
  written = fputs(bytes, file) >= 0;
  return fclose(file) == 0 && written;
}

/* The bundled elements file copied into <temp>\kalvo-host-PID\<Greek and
 * Chinese>\elements.els opens through both DLLs, by its name and through
 * a settings file there whose Librpath names that folder, on whatever
 * code page the process has (a Western one: the host has no manifest that
 * makes UTF-8 its ANSI code page). */
static void CheckPathsOutsideTheCodePage(const wchar_t *elementsPath, const wchar_t *analysisPath) {
  wchar_t temp[MAX_PATH], base[MAX_PATH], folder[MAX_PATH], elements[MAX_PATH], settings[MAX_PATH];
  char folder8[4 * MAX_PATH], elements8[4 * MAX_PATH], settings8[4 * MAX_PATH], text[5 * MAX_PATH];
  const char *json = NULL;
  KalvoAnalysis *context = NULL;
  KalvoList *list;
  HMODULE analysis;

  printf("ANSI code page %u\n", GetACP());
  check(GetACP() != CP_UTF8, "a code page other than UTF-8");
  check(GetTempPathW(MAX_PATH, temp) > 0, "temporary folder");
  swprintf(base, MAX_PATH, L"%lskalvo-host-%lu", temp, (unsigned long)GetCurrentProcessId());
  swprintf(folder, MAX_PATH, L"%ls\\%ls", base, kForeignFolder);
  swprintf(elements, MAX_PATH, L"%ls\\elements.els", folder);
  swprintf(settings, MAX_PATH, L"%ls\\kalvo.ini", folder);
  Utf8Of(folder, folder8, sizeof folder8);
  Utf8Of(elements, elements8, sizeof elements8);
  Utf8Of(settings, settings8, sizeof settings8);
  snprintf(text, sizeof text, "[Setup]\r\nLibrpath=%s\r\nKalvorname=elements.els\r\n", folder8);
  check(CreateDirectoryW(base, NULL) && CreateDirectoryW(folder, NULL) && CopyFileW(elementsPath, elements, TRUE) &&
            WriteBytes(settings, text),
        "a folder named in Greek and Chinese, with the data");

  list = EXPORT(KalvoCreateList)();
  check(EXPORT(KalvoReadElements)(list, elements) == 1, "kalvo.dll reads the elements file by its wide name");
  EXPORT(KalvoDeleteList)(list);
  list = EXPORT(KalvoCreateList)();
  check(SetEnvironmentVariableW(L"KALVO_SETTINGS", settings) != 0 && EXPORT(KalvoReadElements)(list, NULL) == 1,
        "kalvo.dll reads the elements file that settings in that folder name");
  EXPORT(KalvoDeleteList)(list);

  analysis = LoadLibraryW(analysisPath);
  check(analysis != NULL, "kalvo_analysis.dll loads");
  if (analysis != NULL) {
    AnalysisCreate create = (AnalysisCreate)(void (*)(void))GetProcAddress(analysis, "KalvoAnalysisCreate");
    AnalysisDestroy destroy = (AnalysisDestroy)(void (*)(void))GetProcAddress(analysis, "KalvoAnalysisDestroy");
    AnalysisWithPath read = (AnalysisWithPath)(void (*)(void))GetProcAddress(analysis, "KalvoAnalysisReadElements");
    AnalysisWithPath use = (AnalysisWithPath)(void (*)(void))GetProcAddress(analysis, "KalvoAnalysisUseSettingsFile");
    check(create != NULL && destroy != NULL && read != NULL && use != NULL && create(&context) == 0,
          "an analysis context");
    if (context != NULL) {
      check(read(context, elements8, &json) == 0 && strstr(json, "\"isotope_count\": ") != NULL,
            "kalvo_analysis.dll reads the elements file by its UTF-8 name");
      check(use(context, settings8, &json) == 0 && read(context, NULL, &json) == 0,
            "kalvo_analysis.dll reads the elements file that settings in that folder name");
      destroy(context);
    }
    FreeLibrary(analysis);
  }
  SetEnvironmentVariableW(L"KALVO_SETTINGS", NULL);
  DeleteFileW(settings);
  DeleteFileW(elements);
  RemoveDirectoryW(folder);
  RemoveDirectoryW(base);
}

/* A new list read from the elements file, or null. */
static KalvoList *ReadList(const wchar_t *elementsPath) {
  KalvoList *list = EXPORT(KalvoCreateList)();
  check(list != NULL && EXPORT(KalvoReadElements)(list, elementsPath) == 1, "elements file read");
  return list;
}

int wmain(int argc, wchar_t **argv) {
  KalvoList *list;
  if (argc != 7) {
    fputs("usage: kalvo_dll_host KALVO-DLL EXPORT-LIST ELEMENTS-FILE SETTINGS NO-FILE-SETTINGS ANALYSIS-DLL\n", stderr);
    return 2;
  }
  library = LoadLibraryW(argv[1]);
  if (library == NULL) {
    fprintf(stderr, "failed: LoadLibraryW (error %lu)\n", GetLastError());
    return 1;
  }
  ResolveExportList(argv[2]);
  if (failures == 0) {
    CheckVersionResource(argv[1]);
    CheckVersionResource(argv[6]);
    CheckVersionAndSymbols();

    list = EXPORT(KalvoCreateList)();
    check(EXPORT(KalvoReadElements)(list, NULL) == 0, "no elements file before the settings are named");
    check(SetEnvironmentVariableW(L"KALVO_SETTINGS", argv[4]) != 0, "settings named at run time");
    check(EXPORT(KalvoReadElements)(list, NULL) == 1, "elements file found through the settings");
    EXPORT(KalvoDeleteList)(list);

    list = ReadList(argv[3]);
    CheckIsotopeQueries(list);
    CheckInterferenceSearch(list, 1);
    EXPORT(KalvoDeleteList)(list);

    check(SetEnvironmentVariableW(L"KALVO_SETTINGS", argv[5]) != 0, "settings without the interference file");
    list = ReadList(argv[3]);
    CheckInterferenceSearch(list, 0);
    EXPORT(KalvoDeleteList)(list);

    CheckPathsOutsideTheCodePage(argv[3], argv[6]);
  }
  FreeLibrary(library);
  printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}
