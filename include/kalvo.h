/*
 * kalvo.h -- element and isotope data for mass-spectrometry software.
 *
 * The library reads an elements file (one isotope a record: symbol, exact
 * mass, natural abundance, relative sensitivity factor) into an element
 * list, answers isotope queries on it, converts between element symbols,
 * atomic numbers and names, and searches interferences near a mass.
 *
 * Conventions that hold for every function below
 * ----------------------------------------------
 *
 * Ownership.  The host owns every list handle from KalvoCreateList to
 * KalvoDeleteList and every record it allocates, through the create
 * functions or in its own storage.  The library never keeps a pointer to a
 * caller's record beyond the call that fills it.  Texts the library hands
 * out are either constant for as long as the library is loaded (element
 * names, see KalvoNumberToName) or point into the one process-wide formula
 * buffer (see KalvoFirstInterference).
 *
 * Status values.  Functions that return an int32_t status return nonzero
 * for success and 0 for failure or for the end of an iteration.  There are
 * no error codes beyond 0, no messages and no exceptions: nothing is
 * reported in any other way than by the result.
 *
 * Null arguments.  A null list handle makes every function that takes one
 * return 0 at once, with no other effect.  Any other handle is used without
 * a check: it must be one that KalvoCreateList returned and KalvoDeleteList
 * has not yet destroyed (KalvoDeleteList alone accepts any pointer).  What a
 * null record or text gets is said at each function.
 *
 * Text.  Wide text is UTF-16 in units of KalvoWideChar (wchar_t on Windows,
 * char16_t elsewhere) and ends with a zero unit.  Paths hold at most 255
 * units; a longer path, or one that cannot be converted to the platform's
 * file-name encoding without loss or within 254 bytes (the elements file)
 * or 255 bytes (the interference file and the log), names no file; so does
 * a settings value that fills its 255 units, since it may have been cut.
 * The files themselves are 8-bit text.
 *
 * Records.  IsotopeRecord (40 bytes) and InterferenceRecord (32 bytes) have
 * fixed layouts on every platform; the reserved bytes are padding whose
 * contents are undefined.  A query that finds something overwrites the
 * whole record; a query that finds nothing leaves it as it was (except
 * KalvoFirstInterference, which clears it).
 *
 * Iteration.  A list carries one mass cursor, one element cursor and one
 * interference result position.  A first-query function (KalvoFirstMass,
 * KalvoFirstIsotope, KalvoFirstInterference) starts an iteration; the
 * matching next-query function continues it one result a call and returns
 * 0 at the end, and again on every further call until a new first query
 * succeeds.  A KalvoFirstMass or KalvoFirstIsotope that finds nothing
 * leaves the iteration under way as it was, except that KalvoFirstIsotope
 * with a mass number the element lacks ends it; a KalvoFirstInterference
 * that finds nothing ends its iteration.  A null record pointer given to a
 * query runs the query all the same and moves its iteration on; only the
 * status comes back.
 *
 * Threads.  Nothing is locked.  The host serialises KalvoCreateList and
 * KalvoDeleteList, does not overlap calls on one list, and does not overlap
 * interference calls on any lists (they share the formula buffer).  The
 * symbol functions and the record functions read only constant data or
 * their arguments and may be called from any thread at any time.
 */
#ifndef KALVO_H
#define KALVO_H

#include <stddef.h>
#include <stdint.h>

/* KALVO_EXPORT marks a declaration as part of the library's interface.  A
 * host of the Windows DLL gets dllimport; the library's own build and hosts
 * that link its static form define KALVO_BUILDING or KALVO_STATIC. */
#if defined(_WIN32)
#  if defined(KALVO_BUILDING) || defined(KALVO_STATIC)
#    define KALVO_EXPORT
#  else
#    define KALVO_EXPORT __declspec(dllimport)
#  endif
#elif defined(KALVO_BUILDING) && defined(__GNUC__)
#  define KALVO_EXPORT __attribute__((visibility("default")))
#else
#  define KALVO_EXPORT
#endif

/* KALVO_CALL is the calling convention: the C convention, in which the
 * caller removes the arguments. */
#if defined(_WIN32) && !defined(_WIN64)
#  define KALVO_CALL __cdecl
#else
#  define KALVO_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One unit of UTF-16 text. */
#if defined(_WIN32)
typedef wchar_t KalvoWideChar;
#elif defined(__cplusplus)
typedef char16_t KalvoWideChar;
#else
typedef uint_least16_t KalvoWideChar;
#endif

/* An element symbol of one or two 8-bit characters, one a byte.  Two-letter
 * symbols: first character in the high byte ("He" is 0x4865).  One-letter
 * symbols come in two forms: table form, letter in the low byte ("H" is
 * 0x0048), as the periodic table stores them; and text form, letter in the
 * high byte ("H" is 0x4800), as every code formed from text and every
 * record's Name carries them.  0 stands for no symbol. */
typedef uint16_t KalvoSymbolCode;

/* An opaque element list.  Handles are pointers to it. */
typedef struct KalvoList KalvoList;

/* One isotope, 40 bytes. */
typedef struct IsotopeRecord {
  uint16_t Name;           /*  0: symbol code, one-letter symbols in text form */
  uint8_t Reserved1[6];    /*  2: padding */
  double Mass;             /*  8: exact mass, u */
  double Abundance;        /* 16: natural abundance, percent */
  double RSF;              /* 24: relative sensitivity factor */
  int16_t AbundanceFormat; /* 32: decimal places of the abundance as written */
  uint8_t Reserved2[6];    /* 34: padding */
} IsotopeRecord;

/* One interference, 32 bytes. */
typedef struct InterferenceRecord {
  const KalvoWideChar *Formula; /*  0: points into the formula buffer */
#if UINTPTR_MAX == 0xFFFFFFFFu
  uint8_t Reserved1[4]; /*  4: padding on 32-bit targets */
#endif
  double Mass;          /*  8: mass, u */
  double Abundance;     /* 16: abundance as a fraction of 1 */
  int32_t IsotopeCount; /* 24: isotopes combined, 1 to 3; 0 for a file entry */
  uint8_t Reserved2[4]; /* 28: padding */
} InterferenceRecord;

/* The layouts are part of the binary interface: check them where the
 * header is compiled. */
#if defined(__cplusplus)
#  define KALVO_STATIC_ASSERT(c, m) static_assert(c, m)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define KALVO_STATIC_ASSERT(c, m) _Static_assert(c, m)
#else
#  define KALVO_STATIC_ASSERT_JOIN2(a, b) a##b
#  define KALVO_STATIC_ASSERT_JOIN(a, b) KALVO_STATIC_ASSERT_JOIN2(a, b)
#  define KALVO_STATIC_ASSERT(c, m) typedef char KALVO_STATIC_ASSERT_JOIN(kalvo_layout_check_, __LINE__)[(c) ? 1 : -1]
#endif
KALVO_STATIC_ASSERT(sizeof(IsotopeRecord) == 40, "IsotopeRecord is 40 bytes");
KALVO_STATIC_ASSERT(offsetof(IsotopeRecord, Name) == 0, "IsotopeRecord.Name at 0");
KALVO_STATIC_ASSERT(offsetof(IsotopeRecord, Mass) == 8, "IsotopeRecord.Mass at 8");
KALVO_STATIC_ASSERT(offsetof(IsotopeRecord, Abundance) == 16, "IsotopeRecord.Abundance at 16");
KALVO_STATIC_ASSERT(offsetof(IsotopeRecord, RSF) == 24, "IsotopeRecord.RSF at 24");
KALVO_STATIC_ASSERT(offsetof(IsotopeRecord, AbundanceFormat) == 32, "IsotopeRecord.AbundanceFormat at 32");
KALVO_STATIC_ASSERT(sizeof(InterferenceRecord) == 32, "InterferenceRecord is 32 bytes");
KALVO_STATIC_ASSERT(offsetof(InterferenceRecord, Formula) == 0, "InterferenceRecord.Formula at 0");
KALVO_STATIC_ASSERT(offsetof(InterferenceRecord, Mass) == 8, "InterferenceRecord.Mass at 8");
KALVO_STATIC_ASSERT(offsetof(InterferenceRecord, Abundance) == 16, "InterferenceRecord.Abundance at 16");
KALVO_STATIC_ASSERT(offsetof(InterferenceRecord, IsotopeCount) == 24, "InterferenceRecord.IsotopeCount at 24");

/* ---- Version ----------------------------------------------------------- */

/* Writes the version text "unreleased" with its terminating zero (11 units)
 * to destination.  Returns 1; with a null destination writes nothing and
 * returns 0. */
KALVO_EXPORT int32_t KALVO_CALL KALVO_GetVersion(KalvoWideChar *destination);

/* ---- Lists ------------------------------------------------------------- */

/* Creates an empty element list.  Returns its handle, or null when no
 * memory could be obtained. */
KALVO_EXPORT KalvoList *KALVO_CALL KalvoCreateList(void);

/* Destroys a list created by KalvoCreateList, with everything it owns.  Any
 * other pointer, a handle deleted already, and null are ignored. */
KALVO_EXPORT void KALVO_CALL KalvoDeleteList(KalvoList *list);

/* Fills an empty list from an elements file: one record an isotope, four
 * fields separated by white space (symbol of one or two characters, mass in
 * u, abundance in percent, relative sensitivity factor).  With a null or
 * empty path the path is the settings' Setup/Librpath directory joined with
 * one backslash to Setup/Kalvorname; both keys must be set, or nothing is
 * read.  Returns 1 when at least one
 * isotope was stored and none was refused, else 0.  A list that holds
 * isotopes is never read again (0).  A file of more than 32767 records is
 * refused whole (0, list unchanged). */
KALVO_EXPORT int32_t KALVO_CALL KalvoReadElements(KalvoList *list, const KalvoWideChar *path);

/* ---- Isotope queries ---------------------------------------------------- */
/* Each returns 1 when it found an isotope, and then copies it into record
 * unless record is null; on 0 the record is untouched. */

/* First isotope of the nominal mass of mass (mass + 0.5 in single precision,
 * truncated, limited to 0..299): the one of lowest exact mass.  A mass that
 * is not a number finds nothing and moves no cursor. */
KALVO_EXPORT int32_t KALVO_CALL KalvoFirstMass(KalvoList *list, IsotopeRecord *record, double mass);

/* Next isotope of the same nominal mass, in ascending exact mass. */
KALVO_EXPORT int32_t KALVO_CALL KalvoNextMass(KalvoList *list, IsotopeRecord *record);

/* First isotope of the element named by text, letter case ignored ("Fe",
 * "fe", "C12": the first two characters, the second only when it is a
 * letter).  A mass number before the symbol selects the isotope whose mass
 * rounds to it ("56Fe").  Null or empty text: 0. */
KALVO_EXPORT int32_t KALVO_CALL KalvoFirstIsotope(KalvoList *list, IsotopeRecord *record, const KalvoWideChar *text);

/* Next isotope of the same element, in the order the file gave them. */
KALVO_EXPORT int32_t KALVO_CALL KalvoNextIsotope(KalvoList *list, IsotopeRecord *record);

/* The most abundant isotope of the element named by text (the earliest of
 * equal greatest abundances).  Ends any element iteration under way when it
 * finds the element.  Null or empty text: 0. */
KALVO_EXPORT int32_t KALVO_CALL KalvoMainIsotope(KalvoList *list, IsotopeRecord *record, const KalvoWideChar *text);

/* ---- Interference queries ----------------------------------------------- */

/* Searches everything within 0.2 u of mass whose abundance reaches
 * threshold (percent): the interference file's entries and every
 * combination of one to three configured components (settings section
 * "interference"), without duplicates, in ascending mass.  Hands out the
 * first result into record and returns 1.  When nothing is found (also for
 * a mass or threshold that is not a number) it clears the record's Formula,
 * Mass, Abundance and IsotopeCount and returns 0.  A null record: 0, no
 * search.  The Formula text stays valid only until the next interference
 * result is handed out, on any list. */
KALVO_EXPORT int32_t KALVO_CALL KalvoFirstInterference(KalvoList *list, InterferenceRecord *record, double mass,
                                                       double threshold);

/* Hands out the next result of the last search; 0 after the last.  A null
 * record moves the iteration on all the same. */
KALVO_EXPORT int32_t KALVO_CALL KalvoNextInterference(KalvoList *list, InterferenceRecord *record);

/* ---- Isotope records ---------------------------------------------------- */

/* A new, uninitialised record; null when no memory could be obtained. */
KALVO_EXPORT IsotopeRecord *KALVO_CALL KalvoCreateIsotope(void);
/* Releases a record from KalvoCreateIsotope; null is ignored. */
KALVO_EXPORT void KALVO_CALL KalvoDeleteIsotope(IsotopeRecord *record);
/* The record's fields; 0 or 0.0 for a null record. */
KALVO_EXPORT KalvoSymbolCode KALVO_CALL KalvoIsotopeSymbol(const IsotopeRecord *record);
KALVO_EXPORT double KALVO_CALL KalvoIsotopeMass(const IsotopeRecord *record);
KALVO_EXPORT double KALVO_CALL KalvoIsotopeAbundance(const IsotopeRecord *record);
KALVO_EXPORT int16_t KALVO_CALL KalvoIsotopeAbundanceFormat(const IsotopeRecord *record);
KALVO_EXPORT double KALVO_CALL KalvoIsotopeRSF(const IsotopeRecord *record);

/* ---- Interference records ----------------------------------------------- */

/* A new, uninitialised record; null when no memory could be obtained. */
KALVO_EXPORT InterferenceRecord *KALVO_CALL KalvoCreateInterference(void);
/* Releases a record from KalvoCreateInterference; null is ignored. */
KALVO_EXPORT void KALVO_CALL KalvoDeleteInterference(InterferenceRecord *record);
/* The record's fields; null or 0.0 for a null record. */
KALVO_EXPORT const KalvoWideChar *KALVO_CALL KalvoInterferenceFormula(const InterferenceRecord *record);
KALVO_EXPORT double KALVO_CALL KalvoInterferenceMass(const InterferenceRecord *record);
KALVO_EXPORT double KALVO_CALL KalvoInterferenceAbundance(const InterferenceRecord *record);

/* ---- Symbols ------------------------------------------------------------ */
/* The periodic table has 104 entries: 0 is a placeholder ("**", "*"), 1 to
 * 103 are hydrogen to lawrencium. */

/* Code of entry number (one-letter symbols in table form); 0 from 104 on. */
KALVO_EXPORT KalvoSymbolCode KALVO_CALL KalvoNumberToSymbol(uint16_t number);
/* Atomic number of the first entry 1..103 whose code matches code, letter
 * case ignored; 0 when none matches.  The text form of a one-letter symbol
 * matches nothing. */
KALVO_EXPORT uint16_t KALVO_CALL KalvoSymbolToNumber(KalvoSymbolCode code);
/* English name of entry number, constant text; null from 104 on. */
KALVO_EXPORT const KalvoWideChar *KALVO_CALL KalvoNumberToName(uint16_t number);
/* The number of entries of the periodic table: 104. */
KALVO_EXPORT int32_t KALVO_CALL KalvoNumberSymbols(void);
/* Writes code as text into destination (room for three units) and returns
 * destination: "He" for 0x4865, "H" for 0x0048 and for 0x4800, empty text
 * for 0.  A null destination: nothing written, null returned. */
KALVO_EXPORT KalvoWideChar *KALVO_CALL KalvoSymbolToString(KalvoWideChar *destination, KalvoSymbolCode code);
/* Code of the first two characters of text, as written: text[0] * 256 +
 * text[1], modulo 65536 ("He" 0x4865, "H" 0x4800).  Null or empty text: 0. */
KALVO_EXPORT KalvoSymbolCode KALVO_CALL KalvoStringToSymbol(const KalvoWideChar *text);

#ifdef __cplusplus
}
#endif

#endif /* KALVO_H */
