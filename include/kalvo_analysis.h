/*
 * kalvo_analysis.h -- the answers an analyst asks of the isotope data.
 *
 * Beside the element list of kalvo.h, this library answers the questions
 * people ask of an elements file: the isotopes of an element, an isotope by
 * name, the isotopes of a nominal mass, and what shows up within 0.2 u of a
 * target (isobars, doubly charged ions, combinations of the components),
 * each interference in conventional notation with its class, its distance
 * from the target and the resolving power that separates the two.  It also
 * checks elements, interference and settings files and says where and why
 * their data end.  The command-line tool, the Python package and the
 * browser page all show its answers, so they cannot disagree.
 *
 * Conventions that hold for every function below
 * ----------------------------------------------
 *
 * Contexts.  A KalvoAnalysis context holds one elements file and the
 * configuration around it.  The caller owns it from KalvoAnalysisCreate to
 * KalvoAnalysisDestroy.  Nothing is read from the process environment: the
 * files, the components and the figures of a question are arguments.
 *
 * Status values.  Every function that returns int32_t returns one of the
 * KALVO_ANALYSIS_ status codes: 0 for success, a positive code otherwise.
 * After a failure, KalvoAnalysisLastError gives the message a person
 * reads; a success leaves the message empty.  Nothing throws, nothing is
 * printed.
 *
 * Refusals.  A call that fails is no answer and changes nothing the
 * context keeps: the last answer (the table, cells and picture of the
 * last interference, choice or correction, the records of the last
 * isotope question, the warnings) and the configuration (settings,
 * elements file, constants, instrument, sample, default interference
 * file, threads) stay as they were, so a refused setting, a table asked
 * in an unknown form or a question that fails leaves KalvoAnalysisTable
 * and KalvoAnalysisPicture giving the answer before it.  Only a new
 * answer replaces or clears it.  The one exception is
 * KALVO_ANALYSIS_NO_MEMORY, after which the context holds no answer (one
 * may have been kept half); its configuration stays.
 *
 * Lists.  In every list a caller types (components, matrix, tune,
 * formation, absent, ratios, monitors, counts) an entry that names again
 * what an earlier one named counts once, as first named, and the answer's
 * "warnings" say so.  Zero is taken where it is a figure that can be zero
 * (a tune ratio, a formation factor, counts, a minimum abundance) and
 * refused where the entry would then name nothing (a matrix element at no
 * concentration, in any unit; a measured ratio).
 *
 * Null arguments.  A null context gives KALVO_ANALYSIS_BAD_ARGUMENT (and
 * no message, having nowhere to keep it); a null text where a text is
 * required likewise, with a message.  A null `json` out-argument is
 * allowed: the answer is made and kept on the context all the same.
 *
 * Text.  Every text in and out is UTF-8 and ends with a zero byte.  Paths
 * hold at most 255 characters.
 *
 * Answers.  An answer is a JSON document (UTF-8, numbers in their
 * shortest round-trip form, absent values as null).  Every number in it is
 * finite: a question whose answer would hold a number beyond the range of
 * a double is refused with KALVO_ANALYSIS_BAD_ARGUMENT instead.  Texts handed out --
 * documents, messages, the records' texts -- belong to the context and stay
 * valid until the next call on the same context or its destruction.
 *
 * Units.  Masses in u; abundances, thresholds and minimum abundances in
 * percent (0 to 100); distances in u and in ppm of the target's mass; a
 * resolving power is m/dm.
 *
 * Threads.  No process-wide state changes: separate contexts may be used
 * from separate threads at once.  Calls on one context must not overlap.
 * A context starts threads of its own only when KalvoAnalysisSetThreads
 * asks for more than one, only inside KalvoAnalysisWriteInterferences, and
 * joins them before that call returns; its `write` is called on the
 * caller's thread alone.
 */
#ifndef KALVO_ANALYSIS_H
#define KALVO_ANALYSIS_H

#include <stddef.h>
#include <stdint.h>

/* KALVO_ANALYSIS_EXPORT marks the library's interface: dllimport for a
 * host of the Windows DLL, default visibility in the library's own build. */
#if defined(_WIN32)
#  if defined(KALVO_ANALYSIS_BUILDING)
#    define KALVO_ANALYSIS_EXPORT
#  else
#    define KALVO_ANALYSIS_EXPORT __declspec(dllimport)
#  endif
#elif defined(KALVO_ANALYSIS_BUILDING) && defined(__GNUC__)
#  define KALVO_ANALYSIS_EXPORT __attribute__((visibility("default")))
#else
#  define KALVO_ANALYSIS_EXPORT
#endif

/* KALVO_ANALYSIS_CALL is the calling convention: the C convention. */
#if defined(_WIN32) && !defined(_WIN64)
#  define KALVO_ANALYSIS_CALL __cdecl
#else
#  define KALVO_ANALYSIS_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define KALVO_ANALYSIS_OK 0
#define KALVO_ANALYSIS_BAD_ARGUMENT 1 /* an argument that makes no sense */
#define KALVO_ANALYSIS_NOT_FOUND 2    /* the data have no such isotope or element */
#define KALVO_ANALYSIS_FILE_ERROR 3   /* a file does not open or holds no data */
#define KALVO_ANALYSIS_NO_ELEMENTS 4  /* an isotope question before an elements file was read */
#define KALVO_ANALYSIS_NO_MEMORY 5
#define KALVO_ANALYSIS_INTERNAL 6
#define KALVO_ANALYSIS_OVER_BUDGET 7 /* an answer past its budget of rows (KalvoAnalysisSetRowBudget) */

/* What a file check reads a file as. */
#define KALVO_ANALYSIS_FILE_GUESS 0 /* by its name, else by its first line */
#define KALVO_ANALYSIS_FILE_ELEMENTS 1
#define KALVO_ANALYSIS_FILE_INTERFERENCE 2
#define KALVO_ANALYSIS_FILE_SETTINGS 3

/* The defaults of an interference search. */
#define KALVO_ANALYSIS_DEFAULT_THRESHOLD 0.01
#define KALVO_ANALYSIS_DEFAULT_COMPONENTS "Ar,O,N,H,C"
#define KALVO_ANALYSIS_DEFAULT_ATOMS 4 /* the most atoms of a combination */
#define KALVO_ANALYSIS_MOST_ATOMS 6
#define KALVO_ANALYSIS_DEFAULT_CHARGES "1,2"

typedef struct KalvoAnalysis KalvoAnalysis;

/* One isotope, as the isotope questions answer it. */
typedef struct KalvoAnalysisIsotopeRecord {
  const char *Symbol;   /* "Fe" */
  int32_t MassNumber;   /* 56 */
  int32_t AtomicNumber; /* 26; 0 for a symbol of no element */
  double Mass;          /* u */
  double Abundance;     /* percent */
  double RSF;           /* relative sensitivity factor */
  const char *Isotope;  /* "56Fe", as the documents' "isotope" */
  const char *Element;  /* "iron", as the documents' "element" */
} KalvoAnalysisIsotopeRecord;

/* ---- Versions ----------------------------------------------------------- */

/* The library's version, "0.1.0" (major.minor.patch).  Constant text.  A
 * binding compares it with the version it was written for: a library of
 * the same major version and at least that minor version has every
 * export and behaviour the binding relies on. */
KALVO_ANALYSIS_EXPORT const char *KALVO_ANALYSIS_CALL KalvoAnalysisVersion(void);

/* The versions of a front end and of the libraries it answers with, and
 * the sources of the bundled data, for a front end's "version" answer.
 * front_end names it ("kalvo tool"; null: "front end"), front_end_version
 * is its own version and data_folder the bundled data it found (null for
 * each: not given).  *json: {"version" (front_end_version), "library_version"
 * (the core's KALVO_GetVersion text), "analysis_version"
 * (KalvoAnalysisVersion), "masses", "abundances" (the sources of the
 * bundled data), "data_folder"}.  The answer's table (KalvoAnalysisTable,
 * KalvoAnalysisTableRecords) is one record, a column a line. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisVersions(KalvoAnalysis *context, const char *front_end,
                                                                        const char *front_end_version,
                                                                        const char *data_folder, const char **json);

/* Kept for compatibility with bindings written before it was retired: 1
 * for each of the names the library once listed as features ("isotopes",
 * "interferences", "isobars", "notation", "classes", "many-targets",
 * "check", "settings", "choose", "picture", "atoms", "charges",
 * "isotopologues", "instrument", "tables", "corrections", "sample",
 * "table-cells", "choice-table", "correction-table", "defaults",
 * "typed-numbers", "row-budget", "formula", "measured", "profile"), 0 for any other name and for
 * null.  No name is added: a binding checks KalvoAnalysisVersion against
 * the version it was written for instead, every export of a version being
 * there in every later one. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisHasFeature(const char *name);

/* ---- Defaults and typed numbers ------------------------------------------- */

/* What the questions take where a caller gives nothing, as the layer
 * itself takes it, so that a front end shows and uses these values rather
 * than copies (the macros KALVO_ANALYSIS_DEFAULT_ above hold the same).
 * The same for every context: a settings file's components take the
 * place of "components" and "plasma" where a question names none.
 * *json: {"components" (as a component list is written: "Ar,O,N,H,C"),
 * "plasma" (the plasma's elements of a choice, likewise), "threshold_percent",
 * "resolution" (null: none), "atoms" (of a combination), "most_atoms"
 * (KALVO_ANALYSIS_MOST_ATOMS), "correction_atoms" (KalvoAnalysisCorrect's
 * atoms 0), "max_chain" and "most_chain" (KalvoAnalysisSetCorrectionChain's
 * default and most), "charges" ("1,2"), "instrument", "tolerance_percent",
 * "analyte" (the analyte's concentration of a sample), "tune" (the tune's
 * ratios of the bundled signal data: "CeO/Ce=0.02,Ba++/Ba+=0.03"),
 * "window" (the half-width of the search window, u), "processor_threads"
 * (the most threads KalvoAnalysisSetThreads' 0 stands for), "max_rows"
 * (the rows an interference answer may hold, KalvoAnalysisSetRowBudget)}. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisDefaults(KalvoAnalysis *context, const char **json);

/* Reads a number as a person types it for an argument of the questions,
 * so that every front end reads "3e3", "4000" or "none" alike and says
 * the same of "abc":
 *   "resolution"  a resolving power above 0, or "none" (*value NaN);
 *   "threshold"   a percentage from 0 to 100;
 *   "tolerance"   a percentage above 0 and below 100;
 *   "atoms"       a whole number from 1 to KALVO_ANALYSIS_MOST_ATOMS;
 *   "abundance sensitivity"  one side's, a fraction from 0 to 0.001;
 *   "minimum abundance"  a component's ("O:0.1"), a percentage from 0 to 100;
 *   "mass"        a mass in u from 0 to below 299.5 (a target's, a nominal
 *                 mass's);
 *   "fraction"    an abundance as a fraction of 1, from 0 to 1, for a front
 *                 end whose abundances are fractions;
 *   "max rows"    the rows an answer may hold (KalvoAnalysisSetRowBudget),
 *                 a whole number from 1 to 1e15.
 * The grammar is the one of the data files: an optional sign, digits with
 * an optional decimal point, an optional exponent ("4000", "3e3", ".5",
 * "+7"), white space around it ignored, "none" in any letter case; no
 * "inf", "nan" or hexadecimal form, nothing beyond the range of a double.
 * BAD_ARGUMENT otherwise, with the message a person reads ("resolution:
 * not a number: '3x'", "resolution: must be above 0, or none: '0'"), and
 * *value NaN; a number inside a question's text is named by its place
 * ("components: minimum abundance of O: ...", "target mass: ...").  A double the questions take is checked by the same
 * rule and refused with the same words.  Neither call forgets the last answer (KalvoAnalysisTable and
 * KalvoAnalysisPicture still give it). */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadNumber(KalvoAnalysis *context, const char *name,
                                                                          const char *text, double *value);

/* ---- Contexts ------------------------------------------------------------ */

/* Makes a context with no elements file into *context (null on failure). */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCreate(KalvoAnalysis **context);

/* Destroys a context and everything it handed out.  Null is ignored. */
KALVO_ANALYSIS_EXPORT void KALVO_ANALYSIS_CALL KalvoAnalysisDestroy(KalvoAnalysis *context);

/* The message of the last failure on the context; empty after a success;
 * empty for a null context. */
KALVO_ANALYSIS_EXPORT const char *KALVO_ANALYSIS_CALL KalvoAnalysisLastError(const KalvoAnalysis *context);

/* ---- Configuration --------------------------------------------------------- */

/* Takes a settings file (INI) as the library reads it: its data folder and
 * file names (Setup/Librpath, Kalvorname, IntfLibrname, CONTROL/LASTMASS)
 * and its component entries ("interference"/000, 001, ...).  What the
 * settings hold is used where a call gives no value of its own; what they
 * lack falls to the context's defaults.  *json: {"settings_file",
 * "elements_file", "interference_file", "components" (each null where the
 * settings say nothing), "warnings": [...] (on entries the library cannot
 * use)}.  FILE_ERROR when the file does not open.  A null path forgets the
 * settings. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisUseSettingsFile(KalvoAnalysis *context, const char *path,
                                                                               const char **json);

/* The interference file a search reads when neither the search nor the
 * settings name one (a front end passes its bundled file).  Null: none. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetDefaultInterferenceFile(KalvoAnalysis *context,
                                                                                          const char *path);

/* Reads a constants file (INI text: [Constants] ElectronMass=... in u) into
 * the context, in place of the one before: the physical constants answers
 * compute with; nothing of them is built in.  A front end passes its
 * bundled constants.ini; without one, the answers leave out what needs a
 * constant (an interference's "mz" is null).  *json: {"constants_file",
 * "electron_mass"} (null after a null path, which forgets the constants).
 * FILE_ERROR when the file does not open or ElectronMass is missing or not
 * a number above 0; the context keeps its earlier constants then. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadConstants(KalvoAnalysis *context, const char *path,
                                                                             const char **json);

/* Reads an elements file into the context, in place of the one before.  A
 * null path takes the file the settings name.  *json: {"elements_file",
 * "isotope_count", "warnings": [...]}, the warnings saying where and why
 * the data end before the file does.  FILE_ERROR when the file does not
 * open or no isotope reads; the context keeps its earlier file then. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadElements(KalvoAnalysis *context, const char *path,
                                                                            const char **json);

/* The instrument every later interference and choice answer on the context
 * is about, which sets what a resolution means, the peaks' shape, the
 * integration window and the tails:
 *   "quadrupole"    R = m/dm, dm the full width of a peak at 10 % of its
 *                   height; Gaussian peaks;
 *   "sector-field"  R = m/dm, dm the distance of two equal peaks with a
 *                   10 % valley; flat-topped peaks (the default; null or "").
 * tolerance_percent: the share of the analyte's signal a row may leave and
 * count as separated, above 0 and below 100; 0 for 1 %.
 * abundance_sensitivity: the signal one mass unit beside a peak per signal
 * of the peak, "1e-6" for both sides or "1e-6,1e-7" for below and above;
 * null or "" for the instrument's figures.  peak_file: a file of peak
 * constants in the form of the bundled data/peaks.ini (its instrument's
 * section is read: flat top, window, abundance sensitivities, tails, valley
 * level); null or "" for the bundled ones.  *json: {"instrument",
 * "resolution_definition", "tolerance_percent", "abundance_sensitivity":
 * {"low", "high"}, "peak_file" (null: the bundled), "peak_note" (what the
 * verdicts leave out, and what weighs the rows: predicted signal where the
 * context holds a sample, else abundance)}.  BAD_ARGUMENT (and
 * FILE_ERROR for a peak file that does not open) leaves the earlier
 * instrument. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetInstrument(KalvoAnalysis *context,
                                                                             const char *instrument,
                                                                             double tolerance_percent,
                                                                             const char *abundance_sensitivity,
                                                                             const char *peak_file, const char **json);

/* The sample every later interference and choice answer on the context
 * predicts signals for.  matrix: "Ca:1000mg/L,Cl:2%,Na", each element with
 * a concentration (mg/L, ug/L, ng/L, g/L, % as g per 100 mL, ppm, ppb,
 * ppt) or a bare number, so many times the analyte's concentration (none:
 * 1), above 0.  analyte: the analyte's concentration, "1ug/L" when null or "".
 * tune: the tune report's ratios, "CeO/Ce=0.02,Ba++/Ba+=0.03", also an
 * element's own ("Nd++/Nd+=0.02", "LaO/La=0.015"), each from 0 to 1e6; the bundled defaults
 * for what is not given.  blank_file: a measured blank in the form of the
 * bundled data/signal/blank-quadrupole.csv, in place of the instrument's
 * bundled blank.  signal_data: a folder holding the files of the bundled
 * data/signal (energies, constants, blanks, sensitivities) with the user's
 * figures, in place of the bundled data; null or "" for the bundled.  The
 * instrument is KalvoAnalysisSetInstrument's.
 *
 * With a sample set, each row of an interference answer carries
 * "predicted": {"cps", "share" (of the target isotope's signal),
 * "apparent_ug_per_l" (the analyte's concentration it reads as), "low_ug_per_l"
 * and "high_ug_per_l" (its range), "factor", "basis" (what it rests on:
 * "plasma blank", "isobar", "doubly charged", "oxide", ...), "of_analyte"},
 * each target "signal_cps", and the document "sample" and
 * "prediction_note"; the peak model weighs rows by these signals.  A choice
 * predicts for the default sample when none is set.  *json: {"sample"
 * (null when forgotten), "warnings", "note"}.  All five null (or "")
 * forgets the sample; BAD_ARGUMENT or FILE_ERROR leave the earlier one. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetSample(KalvoAnalysis *context, const char *matrix,
                                                                         const char *analyte, const char *tune,
                                                                         const char *blank_file,
                                                                         const char *signal_data, const char **json);

/* The elements the sample does not hold: "Kr,Pd", each a symbol, number or
 * name; null or "" for none.  Every later answer on the context (an
 * interference answer's predictions, a choice, a correction) takes them to
 * form no ion: their rows predict 0 counts/s and are not corrected.  An
 * element the sample neither names in its matrix nor lists here is an
 * unknown trace at the analyte's concentration, and its predictions say so
 * ("unknown_trace": true).  The list is kept through later
 * KalvoAnalysisSetSample calls that set a sample, and forgotten with the
 * sample; naming any element sets the default sample if none is set.  An
 * element of the matrix named here too is BAD_ARGUMENT.  *json as
 * KalvoAnalysisSetSample's. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetAbsent(KalvoAnalysis *context, const char *absent,
                                                                         const char **json);
/* What every later interference, choice and correction answer on the
 * context lists.  At the defaults a row is an ion that forms: one that fits
 * a template of the bundled data/ion-templates.csv (isobars, doubly charged
 * atomic ions, the plasma species that the blank table in use lists, and a
 * sample element's ions by class, each class with the atoms it may carry:
 * oxide, hydroxide, argide, ...), or an entry of the interference file.
 * template_file: a file in the form of data/ion-templates.csv in place of
 * the bundled one; null or "" for the bundled.  every_combination: nonzero
 * lists every combination of the components all the same, each row's
 * "template" (and a table's "template" column) naming the template it
 * fits, null ("none") where it fits none.  An interference document says
 * which in "listed" ("ions that form" or "every combination") and
 * "templates_file"; each row carries "template" (null where it fits none).
 * *json: {"templates_file" ("bundled" or the file), "every_combination",
 * "templates": [{"template", "class", "plasma_atoms" (a species such as
 * "OH"; "" for none; "blank": one the blank table lists), "sample_atoms",
 * "example", "source"}]}.  BAD_ARGUMENT (a record that names no class, an
 * example that does not fit its template) or FILE_ERROR leave the earlier
 * templates. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetIonTemplates(KalvoAnalysis *context,
                                                                               const char *template_file,
                                                                               int32_t every_combination,
                                                                               const char **json);

/* ---- Elements (no elements file needed) ------------------------------------ */

/* An element by symbol ("Fe", any letter case), atomic number ("26") or
 * name ("iron", also "aluminum", "cesium", "sulphur").  *json: {"number",
 * "symbol", "name"}, the name in IUPAC spelling. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisElement(KalvoAnalysis *context, const char *element,
                                                                       const char **json);

/* *json: {"elements": [{"number", "symbol", "name"}, ...]}. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisPeriodicTable(KalvoAnalysis *context, const char **json);

/* ---- Isotopes ----------------------------------------------------------------- */

/* An isotope in a document has the members "isotope" ("56Fe"), "symbol",
 * "mass_number", "element" (its name), "mass", "abundance_percent",
 * "abundance_text" (as the file writes it) and "rsf".  After each of these
 * calls KalvoAnalysisIsotopeRecords gives the same isotopes as records. */

/* Every isotope of an element, in the order of the elements file.  *json:
 * {"elements_file", "element", "isotopes": [...]}. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisIsotopes(KalvoAnalysis *context, const char *element,
                                                                        const char **json);

/* One isotope: "56Fe", "Fe56", "Fe-56" or "iron-56".  *json: the isotope.
 * NOT_FOUND when the elements file lacks it. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisIsotope(KalvoAnalysis *context, const char *isotope,
                                                                       const char **json);

/* The most abundant isotope of an element (the first of equals).  *json: the
 * isotope.  NOT_FOUND when the elements file has none of the element. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisMainIsotope(KalvoAnalysis *context, const char *element,
                                                                           const char **json);

/* The isotopes of the nominal mass of a mass (text: "40", "39.96"), from 0
 * up to, not including, 299.5 u; in ascending mass.  *json:
 * {"elements_file", "mass_number", "isotopes": [...]}. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisNominalMass(KalvoAnalysis *context, const char *mass,
                                                                           const char **json);

/* The isotopes of the last isotope answer, valid as its document is. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL
KalvoAnalysisIsotopeRecords(const KalvoAnalysis *context, const KalvoAnalysisIsotopeRecord **records, size_t *count);

/* ---- Interferences ---------------------------------------------------------- */

/* The classes of interference, in the order they are tried: the first
 * whose definition fits is an ion's class.  *json: {"classes": [{"name",
 * "definition", "example", "colour" (as pictures draw it, "#RRGGBB")}]}.
 * The names: "doubly charged", "doubly charged polyatomic", "isobar",
 * "plasma" (Ar, O, N, H, C alone), "argide", "hydroxide", "oxide",
 * "dioxide", "trioxide", "hydride", "nitride", "carbide", "chloride",
 * "fluoride", "sulfide", "other polyatomic". */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisClasses(KalvoAnalysis *context, const char **json);

/* What shows up within 0.2 u of each target.  A target is a mass ("56.0"),
 * an isotope ("56Fe") or an element ("Fe": each of its isotopes);
 * target_count 0 asks about every isotope of the elements file.
 *
 * components: elements to combine, comma-separated, each a symbol, number
 * or name with an optional ":" and minimum abundance in percent
 * ("Ar,O:0.1,N"); null takes the settings' entries, else
 * KALVO_ANALYSIS_DEFAULT_COMPONENTS.  interference_file: null takes the
 * settings' file, else the context's default; "" reads none.  A file
 * that holds no entry (empty, or no line of a mass, an abundance and a
 * formula) adds no row, and a warning naming it says so.
 * threshold_percent: the smallest abundance shown, 0 to 100.  resolution:
 * the instrument's m/dm, or 0 or NaN for none.
 *
 * The results, each once and in ascending mass: the interference file's
 * entries within the window (whatever the components), the combinations
 * of one to KALVO_ANALYSIS_DEFAULT_ATOMS component isotopes that reach the
 * threshold, the doubly charged polyatomics of an element with argon or
 * oxygen, every isotope of the elements file in the window (isobars), and
 * every isotope (helium and up) whose doubly charged ion, at M/2, lies in
 * the window and whose abundance reaches the threshold (one the file lists
 * too is the file's row); a target isotope is not listed at itself.  Of
 * the combinations, only the ions that form are listed unless
 * KalvoAnalysisSetIonTemplates asks for every combination.
 *
 * Formulas ("formula") are ASCII, one text per ion whatever the order of
 * the components: isotope by isotope, mass number first; the elements
 * other than Ar, N, O and H first in ascending atomic number, then Ar, N,
 * O, H; the isotopes of one element in ascending mass number; a repeated
 * atom written again, never counted ("31P16O16O", "38Ar40Ar",
 * "35Cl40Ar", "40Ar14N2H" with 2H deuterium); "++" ends a doubly charged
 * ion.  A file entry that does not read so is given as the file writes it.
 *
 * Abundances.  A combination's "abundance_percent" is that of its
 * isotopologue among the molecules of its elements: the product of its
 * isotopes' abundances times "orderings", the number of distinct orderings
 * of the isotopes of each element (38Ar40Ar: 2 x 0.996035 x 0.000629 =
 * 0.1253 %; 16O16O18O 3; 16O17O18O 6).  The threshold applies to it.  A
 * component's own minimum abundance ("O:0.1") is a floor on each of its
 * isotopes' abundance; without one every isotope of the component takes
 * part.  "library_abundance_percent" is the plain product that kalvo.h's
 * KalvoInterferenceAbundance gives the same combination (times 100), null
 * where that search does not list it (four atoms and more, charge 2, an
 * isotope below the threshold).  For an isobar, a doubly charged isotope
 * or a file entry the two are the isotope's or the entry's abundance, and
 * the threshold applies to that.  Neither says how much of the ion a
 * plasma forms.
 *
 * Masses: "mass" is on the neutral-atom scale, the atoms' masses over the
 * charge (a doubly charged ion at M/2); "delta_mass", "delta_ppm" and
 * "resolving_power" are on that scale, on which the electrons cancel.
 * "mz" is the ion's m/z, (M - z me)/z with the electron mass of the
 * constants file (KalvoAnalysisReadConstants), null without one.
 *
 * *json: {"elements_file", "interference_file",
 * "components": [{"symbol", "minimum_abundance_percent"}],
 * "threshold_percent", "window", "atoms", "charges": [1, 2], "resolution",
 * "electron_mass" (null without constants), "listed" and "templates_file"
 * (KalvoAnalysisSetIonTemplates), "warnings", "targets": [{
 * "target": {"text", "mass", "isotope": {"symbol", "mass_number",
 * "abundance_percent"} or null}, "resolved_count" (with a resolution),
 * "interferences": [{"formula", "library_formula" (the library's text,
 * null where the library's search does not list the ion), "isotopes":
 * [{"symbol", "mass_number"}] (in the formula's order), "charge", "mass",
 * "mz", "abundance_percent", "library_abundance_percent", "orderings",
 * "class" (a name of KalvoAnalysisClasses), "template" (the template of
 * the ions that form it fits, null where none), "source" ("file",
 * "components" or "elements": an isotope of the elements file, singly or
 * doubly charged), "isotope_count",
 * "delta_mass", "delta_ppm" (null at a target of mass 0), "resolving_power"
 * (null where the masses coincide; m/dm), "needed_resolution" (the least
 * whole R, as the instrument defines it, from which what the row leaves
 * stays below the tolerance at every higher R; 0 where any R does, null
 * where none does), and with a resolution
 * "resolved" (what it leaves is below the tolerance), "verdict"
 * ("separated": below and its peak stands apart with a valley;
 * "within tolerance": below, though its peak does not stand apart; "not
 * separated") and
 * "remaining_percent" (the signal it leaves in the target's integration
 * window over the target's)}]}]}, with "instrument",
 * "resolution_definition", "tolerance_percent" and "abundance_sensitivity"
 * as KalvoAnalysisSetInstrument gives them. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisInterferences(
    KalvoAnalysis *context, const char *const *targets, size_t target_count, const char *components,
    const char *interference_file, double threshold_percent, double resolution, const char **json);

/* KalvoAnalysisInterferences with the size and charges of the ions asked
 * for.  atoms: the most atoms of a combination, 1 to
 * KALVO_ANALYSIS_MOST_ATOMS (KalvoAnalysisInterferences asks for
 * KALVO_ANALYSIS_DEFAULT_ATOMS).
 * charges: "1", "2" or "1,2" (null: both); charge 2 governs the doubly
 * charged ions of single isotopes and the doubly charged polyatomics (which
 * have two atoms), charge 1 everything else.  BAD_ARGUMENT for other
 * values. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL
KalvoAnalysisInterferenceSearch(KalvoAnalysis *context, const char *const *targets, size_t target_count,
                                const char *components, const char *interference_file, double threshold_percent,
                                double resolution, int32_t atoms, const char *charges, const char **json);

/* ---- Answers as tables, written as they are made ---------------------------- */

/* The forms of an answer.  JSON: the answer's document.  CSV: its table
 * for programs, a header line of the column keys, then a line a row,
 * numbers in their shortest round-trip form, fields quoted where they hold
 * a comma, a quote or a line end, an absent value empty.  TEXT: its table
 * for people, in sections (a target each, or a choice's isotopes and then
 * its windows): the lines that say what was asked, paragraphs before the
 * rows, the rows aligned under the column titles (numbers at the digits
 * people read), paragraphs after them each set apart by a blank line
 * (paragraphs wrapped at 100 characters), a blank line between sections.
 * TABLE: the table as a document for a renderer: {"columns": [{"key",
 * "title", "numeric", "for": "everyone", "people" or "programs"}],
 * "sections": [{"lines": [...], "before": [paragraphs], "when_empty",
 * "rows": [{"marked" (worth a second look: not resolved), "cells":
 * [{"text", "value"}]}], "chosen" (the index of the row recommended, or
 * null), "after": [paragraphs], "folded" (detail a renderer may fold away
 * behind its first line: where figures come from), "records" (each row
 * shown a column a line, "title  text", a blank line between rows: one
 * thing's facts, as an isotope's)}]}; a section that is a
 * table of its own for people (a choice's windows, a correction's terms)
 * has its own "columns", and its rows are in neither the CSV nor the
 * cells; rows whose columns are all for programs (a correction's steps)
 * show people nothing.  Every front end renders these, so
 * that a column, its digits and its words are defined once. */
#define KALVO_ANALYSIS_FORMAT_JSON 0
#define KALVO_ANALYSIS_FORMAT_CSV 1
#define KALVO_ANALYSIS_FORMAT_TEXT 2
#define KALVO_ANALYSIS_FORMAT_TABLE 3
/* For KalvoAnalysisTable: the JSON document of the last interference
 * answer with every target's "interferences" left empty, what a binding
 * that reads the rows from KalvoAnalysisTableRecords still needs. */
#define KALVO_ANALYSIS_FORMAT_HEADS 4

/* Takes the next piece of a written answer: `size` bytes of UTF-8 at
 * `text` (not zero-terminated).  Returns 0 when it took them; anything
 * else stops the writing. */
typedef int32_t(KALVO_ANALYSIS_CALL *KalvoAnalysisWrite)(void *user, const char *text, size_t size);

/* The threads KalvoAnalysisWriteInterferences answers many targets on:
 * 1, the default, answers on the caller's thread alone; more starts up to
 * that many threads for the call, and joins them before it returns; 0 one
 * a processor the process may run on (its affinity), up to 8; at most 64
 * are started.  Each
 * thread holds the answer and text of the target it answers, about 1 kB a
 * row: about 5 MB for 200Hg against every element of the bundled data with
 * ions of up to three atoms (4 727 rows), 55 MB with four (55 749), 380 MB
 * with five (376 628; kalvo_thread_memory_bench measures them); since
 * every target is measured before any is answered
 * (KalvoAnalysisSetRowBudget), the threads together hold at most about
 * 1 kB times the row budget.  The answer
 * is the same byte for byte, and `write` is called on the caller's thread
 * alone, in the same order.  A build without threads (WebAssembly) answers
 * on the caller's thread whatever it is given.  BAD_ARGUMENT below 0. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetThreads(KalvoAnalysis *context, int32_t threads);

/* The budget of every later interference answer on the context
 * (KalvoAnalysisInterferences, KalvoAnalysisInterferenceSearch,
 * KalvoAnalysisWriteInterferences): the most rows it may hold over all its
 * targets; 0 for the default, 1 000 000 ("max_rows" of KalvoAnalysisDefaults),
 * SIZE_MAX for none.  A question is measured before any of it is answered
 * (its search counts the rows without making them and stops one past the
 * budget), so one past the budget is refused at once, nothing written,
 * with KALVO_ANALYSIS_OVER_BUDGET and a message that names the budget
 * ("max rows", the name each front end gives the option that raises it)
 * and what to ask for instead: "the search would make more than 1 000 000
 * rows, the budget of rows (max rows); ask for fewer atoms (below 6),
 * components or targets, or a higher max rows".  Measuring adds about a
 * tenth to an answer that fits.  An answer of the whole budget is about
 * 250 MB of CSV and needs about 1 kB a row in memory while it is made. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetRowBudget(KalvoAnalysis *context, size_t rows);

/* KalvoAnalysisWriteInterferences keeps the answer for KalvoAnalysisPicture
 * and KalvoAnalysisTable. */
#define KALVO_ANALYSIS_KEEP_ANSWER 1
/* KalvoAnalysisWriteInterferences lists each target's rows by predicted
 * signal, the largest first, instead of by mass, when a sample is set
 * (KalvoAnalysisSetSample). */
#define KALVO_ANALYSIS_SORT_PREDICTED 2
/* The TEXT form raises the formulas' mass numbers and charge signs
 * (superscript digits and plus signs of Unicode), for an output that shows
 * UTF-8; without it the text keeps the ASCII formulas.  A table document's texts are always raised;
 * CSV, JSON and every cell's value keep the ASCII form. */
#define KALVO_ANALYSIS_RAISED_TEXT 4

/* The question of KalvoAnalysisInterferenceSearch, its answer handed to `write`
 * in `format` target by target as each is answered, so that no answer
 * stands whole in memory (every isotope against every element runs to
 * hundreds of megabytes).  The JSON form is the document
 * KalvoAnalysisInterferenceSearch gives, byte for byte.  flags: 0, or
 * KALVO_ANALYSIS_KEEP_ANSWER, KALVO_ANALYSIS_SORT_PREDICTED and
 * KALVO_ANALYSIS_RAISED_TEXT or'd; with KEEP_ANSWER `write` may be null,
 * and the answer is kept and not written; any other bit is BAD_ARGUMENT.
 * An answer written whole without KEEP_ANSWER leaves no answer kept (the
 * table and picture are NOT_FOUND then).  FILE_ERROR when `write` stops
 * the writing (what it took stays taken, and the answer before stays
 * kept); on an error before the first piece nothing is written.  The
 * warnings are KalvoAnalysisWarnings'. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisWriteInterferences(
    KalvoAnalysis *context, const char *const *targets, size_t target_count, const char *components,
    const char *interference_file, double threshold_percent, double resolution, int32_t atoms, const char *charges,
    int32_t format, int32_t flags, KalvoAnalysisWrite write, void *user);

/* The table of the last answer in `format`: CSV, TEXT, TABLE, or for an
 * interference answer HEADS.  The answers with a table: an interference
 * answer (of KalvoAnalysisInterferences, or kept by
 * KalvoAnalysisWriteInterferences), a choice (KalvoAnalysisChoose), a
 * correction (KalvoAnalysisCorrect), a formula (KalvoAnalysisFormula), and
 * the small answers: an element (KalvoAnalysisElement), the periodic table,
 * the classes, the isotopes of an element or a nominal mass, one isotope
 * (a record), a file check (for people a line a finding, "FILE:LINE:
 * WHAT"; for programs a row a finding) and the versions (a record).  A
 * small answer's table takes the place of the one before until another
 * answer comes; the picture stays the last interference or choice's.
 * *text stays valid as a document does.  NOT_FOUND before any. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisTable(KalvoAnalysis *context, int32_t format,
                                                                     const char **text);

/* The cells of the last interference, choice or correction answer's table as arrays a binding
 * reads without parsing text, in the layer's columns (so a new column
 * needs no new function): the same rows, keys and values as the CSV. */
#define KALVO_ANALYSIS_CELL_NONE 0 /* no value: CSV's empty field, JSON's null */
#define KALVO_ANALYSIS_CELL_NUMBER 1
#define KALVO_ANALYSIS_CELL_INTEGER 2
#define KALVO_ANALYSIS_CELL_TRUTH 3 /* Numbers holds 1 or 0 */
#define KALVO_ANALYSIS_CELL_TEXT 4

#define KALVO_ANALYSIS_AUDIENCE_EVERYONE 0
#define KALVO_ANALYSIS_AUDIENCE_PEOPLE 1
#define KALVO_ANALYSIS_AUDIENCE_PROGRAMS 2

typedef struct KalvoAnalysisTableColumn {
  const char *Key;   /* the CSV header's: "mass" */
  const char *Title; /* the heading people see: "mass (u)" */
  int32_t Numeric;   /* 1: aligned right, sorted as numbers */
  int32_t Audience;  /* KALVO_ANALYSIS_AUDIENCE_... */
} KalvoAnalysisTableColumn;

/* Every array is RowCount x ColumnCount cells, row by row, the sections'
 * rows one after the other (a section a target, in the answer's order). */
typedef struct KalvoAnalysisTableCells {
  const KalvoAnalysisTableColumn *Columns;
  size_t ColumnCount;
  const size_t *SectionRows; /* the rows of each section */
  size_t SectionCount;
  size_t RowCount;
  const uint8_t *Kinds;  /* KALVO_ANALYSIS_CELL_... of each cell */
  const double *Numbers; /* a number, integer or truth cell's value; NaN for the others */
  /* Each cell's value as text (empty unless a text cell), and each cell's
   * text as people read it, every one followed by a zero byte: TextsSize
   * and ShownSize bytes in all. */
  const char *Texts;
  size_t TextsSize;
  const char *Shown;
  size_t ShownSize;
} KalvoAnalysisTableCells;

/* *cells: the table of the last answer (as KalvoAnalysisTable gives it),
 * valid until the context's next question.
 * NOT_FOUND before any. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisTableRecords(KalvoAnalysis *context,
                                                                            const KalvoAnalysisTableCells **cells);

/* The warnings of the last interference or choice question, as its
 * document gives them: {"warnings": [{"file", "line", "message"}]}. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisWarnings(KalvoAnalysis *context, const char **json);

/* ---- Choosing an isotope ------------------------------------------------------- */

/* Ranks the isotopes of an element (symbol, number or name) for
 * measurement in the sample of KalvoAnalysisSetSample (or the default
 * sample: 1 ug/L of the analyte, no matrix) on the instrument of
 * KalvoAnalysisSetInstrument at resolving power `resolution` (above 0;
 * required).
 *
 * Each isotope's window is searched as KalvoAnalysisInterferences does,
 * with the plasma's elements (`plasma`: a component list; null as
 * `components` there) and then the matrix's as components.  matrix: as
 * KalvoAnalysisSetSample takes it, in place of the sample's; null or ""
 * for the sample's.  formation: "oxide=0.02,doubly-charged=0.03", a
 * factor (0 to 1e6) per class of KalvoAnalysisClasses that takes the place of the model's
 * formation ratio for that class, a hyphen for a space; null or "" for
 * none.  "plasma" (from the blank) and "isobar" (the element's own ions)
 * have no such ratio and are refused.  interference_file and threshold_percent as there.
 *
 * Each row's signal is predicted for the sample and the peak model says
 * what the resolving power leaves of it in the isotope's window.  For each
 * isotope: its own signal, the bias (what is left of every interference
 * that is not the analyte's own ion, over the isotope's signal) with its
 * range, the counting precision its signal allows, and the figure that
 * puts the two together in quadrature.  The recommendation: the lowest
 * figure, with its reason in one line.
 *
 * *json: {"elements_file", "interference_file", "element": {"number",
 * "symbol", "name"}, "resolution", "threshold_percent", "window",
 * "components": [symbol, ...], "sample" (as KalvoAnalysisSetSample's),
 * "formation": [{"class", "factor"}], "warnings", "isotopes": [{"isotope",
 * "mass", "abundance_percent", "signal_cps", "interference_count",
 * "unresolved_count", "needed_resolution" (the R that brings every row
 * below the tolerance; null where none does), "hardest" and "worst" (an
 * interference or null), "bias", "bias_low", "bias_high", "precision",
 * "figure", "interferences": [{"formula", "class", "mass",
 * "abundance_percent", "resolving_power", "needed_resolution",
 * "resolved", "verdict", "remaining" (what R leaves of it, over the
 * isotope's signal), "predicted" (as in an interference answer)}]}],
 * "recommended" (the isotope, "56Fe"), "rivals" (the isotopes the
 * model's ranges cannot tell from it: each one's figure with its biases at
 * the low end of their ranges is below the recommended one's with its
 * biases at the high end; in ascending figure), "verdict" (the
 * recommendation and its reason in words), "note" (what the figures are
 * and leave out)}.
 * The answer's table (KalvoAnalysisTable): a row per isotope, then the
 * interferences with a predicted signal of every window for people. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisChoose(
    KalvoAnalysis *context, const char *element, const char *plasma, const char *matrix, const char *formation,
    const char *interference_file, double threshold_percent, double resolution, const char **json);

/* ---- Correction equations -------------------------------------------------- */

/* The equations that subtract, from the signal at an isotope (`target`:
 * "75As"), each interference its window holds that the resolving power
 * leaves and that matters: through a monitor mass where the interfering
 * ion shows another isotopologue (40Ar37Cl at m77 for 40Ar35Cl at m75),
 * scaled by the ratio of the two isotopologue abundances, and whatever
 * else the monitor mass carries subtracted in turn (77Se through m82); the
 * chain solved as a linear system over the masses to measure.  A doubly
 * charged ion is monitored at a half mass where its element has an odd
 * mass number (143Nd++ at m71.5 for 150Nd++ at m75); then, among the
 * monitors whose counting noise on the equation is within 10 % of the
 * least, one under no isobar of an element the sample holds (83Kr rather
 * than 84Kr under 84Sr), then one where no plasma species matters, then
 * one with nothing else to correct; among equals the one that carries the
 * most predicted counts of the ion.
 *
 * Every ion is weighed by the signal predicted for the context's sample
 * and instrument (KalvoAnalysisSetSample, KalvoAnalysisSetAbsent,
 * KalvoAnalysisSetInstrument; without a sample the analyte at its default
 * concentration, every other element a trace at the same): an
 * interference is corrected where what the resolving power leaves of its
 * signal in the target's window reaches the tolerance's share of the
 * target's signal, and whatever a monitor mass carries only as far as it
 * would leave as much in the equation.  Ions below threshold_percent
 * isotopologue abundance, and of more than `atoms` atoms (1 to
 * KALVO_ANALYSIS_MOST_ATOMS; 0 for 2), are left out.  The work is bounded
 * by KalvoAnalysisSetCorrectionChain: a question that would search more
 * windows than its budget is refused with BAD_ARGUMENT.
 * resolution: the instrument's R as KalvoAnalysisSetInstrument defines
 * it, an ion separated where the rows' verdict says so (m/dm at most R for
 * an isotopologue the rows do not list); 0 or NaN: nothing is separated.
 * components, interference_file and charges as for
 * KalvoAnalysisInterferenceSearch; tails from a neighbouring mass are not
 * corrected.
 *
 * absent: elements the sample does not hold ("Kr,Pd"; null or "" for
 * none): their isobars and ions are not corrected.  ratios: measured
 * ratios that replace coefficients, "40Ar37Cl/40Ar35Cl=0.3200,...".
 * monitors: the isotopologue to monitor a family through, "99Ru,143Nd++".
 * counts: measured signals for the noise, "m75=1e5,m77=2e4"; masses not
 * given are scaled from the target's; with none, the predicted signals.
 *
 * *json: {"elements_file", "interference_file", "target": {"isotope",
 * "mass", "abundance_percent", "at"}, "resolution", "threshold_percent",
 * "atoms", "tolerance_percent", "max_chain", "window_budget",
 * "windows_searched", "sample" (as KalvoAnalysisSetSample writes it),
 * "target_signal" (counts/s), "components", "plasma", "absent", "ratios", "monitors",
 * "warnings", "equation": {"text" ("m75 − 3.127 × (m77 − 0.8617 × m82)"),
 * "ascii" (with - and *), "masses", "coefficients": [{"mass" ("m77"),
 * "mz", "coefficient"}], "added_masses", "noise_amplification" (the
 * counting noise of the equation over that of the target's mass alone),
 * "solved_as_system"}, "corrections": [{"interference", "family",
 * "class", "share_percent", "left_percent" (what R leaves of its
 * predicted signal, percent of the target's), "made", "reason" (why it cannot be made, else
 * null), "text", "ascii", "equation", "coefficients", "added_masses",
 * "noise_amplification", "steps": [{"family", "ion", "at", "through",
 * "coefficient", "from_abundances", "source", "measured_ratio",
 * "numerator", "denominator" (each {"mass", "share_percent",
 * "isotopologues": [{"ion", "share_percent", "orderings", "isotopes":
 * [{"isotope", "abundance_percent"}]}]}), "loops", "inside": [steps]}]}],
 * "signals": [{"mass", "signal"}], "signals_measured", "note"}.
 * BAD_ARGUMENT for a target that is not an isotope; NOT_FOUND for an
 * isotope the elements file lacks.  The answer's table
 * (KalvoAnalysisTable): a row a step of every equation for programs; for
 * people the equation, a row a correction made, what cannot be and why,
 * and each coefficient's source. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCorrect(
    KalvoAnalysis *context, const char *target, const char *components, const char *absent, const char *ratios,
    const char *monitors, const char *counts, const char *interference_file, double threshold_percent,
    double resolution, int32_t atoms, const char *charges, const char **json);

/* The work of KalvoAnalysisCorrect on this context: chains of at most
 * max_chain monitor masses below the target (1 to
 * KALVO_ANALYSIS_MOST_CHAIN; 0 for the default,
 * KALVO_ANALYSIS_DEFAULT_MAX_CHAIN), and at most
 * KALVO_ANALYSIS_WINDOWS_PER_CHAIN_MASS x max_chain windows searched for
 * monitors in one question.  A term whose chain would be longer is not
 * made (its reason says so); a question that would search more windows is
 * refused at once with BAD_ARGUMENT, its message naming the budget.
 * BAD_ARGUMENT for a max_chain out of range, the setting kept. */
#define KALVO_ANALYSIS_DEFAULT_MAX_CHAIN 4
#define KALVO_ANALYSIS_MOST_CHAIN 12
#define KALVO_ANALYSIS_WINDOWS_PER_CHAIN_MASS 20
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetCorrectionChain(KalvoAnalysis *context,
                                                                                  int32_t max_chain);

/* ---- Pictures --------------------------------------------------------------------- */

/* The picture of the last interference or choice answer on the context: a
 * self-contained SVG 1.1 document (no script, font or file from outside),
 * one panel per target or isotope, each the window as a spectrum on a
 * logarithmic abundance axis: a stick per result in its class's colour,
 * and with a resolution each result as the instrument's peak (tails
 * included) with their sum, which shows a valley wherever a row is called
 * separated; the target marked, the strongest labelled, the definition of
 * R in the caption.  *svg stays valid until the next call of this function on the
 * context or its destruction; the answer's document stays valid too.
 * NOT_FOUND before any such answer. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisPicture(KalvoAnalysis *context, const char **svg);

/* Whether later pictures span the whole search window (1) or the masses
 * their peaks occupy (0, the default). */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetPictureWindow(KalvoAnalysis *context,
                                                                                int32_t whole_window);

/* ---- File checks -------------------------------------------------------------- */

/* Checks files as `kind` (a KALVO_ANALYSIS_FILE_ value) and gives every
 * finding: where and why an elements file's data end, records skipped for
 * a mass above 299, symbols of no element, negative masses, abundances that
 * do not add up to 100 % within 0.1, isotopes listed twice; interference
 * lines out of order of mass or longer than a line the reader takes whole;
 * settings keys the library ignores, component entries naming no element,
 * minimum abundances that are not percentages.  *json: {"files": [{"file",
 * "kind", "findings": [{"file", "line" (null where none applies),
 * "message"}]}], "problems"}.  Files with findings are a success;
 * FILE_ERROR only when a file does not open. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCheckFiles(KalvoAnalysis *context,
                                                                          const char *const *paths, size_t path_count,
                                                                          int32_t kind, const char **json);

/* KalvoAnalysisCheckFiles of the one file `path`. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCheckFile(KalvoAnalysis *context, const char *path,
                                                                         int32_t kind, const char **json);

/* ---- Formulas ------------------------------------------------------------------ */

/* The formula calculator: the exact mass, m/z, nominal mass and most
 * abundant isotopologue of an ion written as a formula, and for a formula
 * that names elements its isotope pattern, from the context's elements
 * file (masses, abundances) and constants file (the electron mass).
 *
 * formula: the notation of the tables ("40Ar16O", "112Cd++", also with the mass
 * numbers raised as people are shown them), elements with counts ("C6H5", "CeO+", "Ba++"), the two mixed
 * ("U16O2+": uranium and two 16O) and groups ("Ca(OH)2", "U(16O)2").
 * Symbols are written as the periodic table writes them ("CO" is carbon
 * and oxygen, "Co" cobalt).  A number before a symbol at the start of the
 * formula or of a group is that atom's mass number; a number right after
 * an atom or a group is its count, except one of two or more digits
 * followed by a symbol, which is that symbol's mass number when the
 * elements file holds the isotope ("U16O2"; "C16H34" is sixteen C, no 16H
 * being known).  Charge signs end it ("+", "++", "-"); none is +1.  At most
 * 100000 atoms and 9 charges.
 *
 * An element's atoms in an element formula are as the element occurs:
 * its isotopes of natural abundance in the elements file.  The exact mass
 * ("mass") is of "main", every such atom its element's most abundant
 * isotope; it is the atoms' mass (the whole ion's, not over its charge),
 * and "mz" is (mass - z me)/|z|, null without constants.  The pattern
 * lists the isotopologues of at least threshold_percent (0 to 100), in
 * ascending mass; a pattern of more than 100000 is refused (BAD_ARGUMENT:
 * raise the threshold).  "abundance_percent": of a formula of isotopes,
 * its natural abundance among the molecules of its elements (as the
 * interference answers give it); of a formula with elements, its share of
 * the formula's molecules, an atom given a mass number being of that
 * isotope.
 *
 * *json: {"elements_file", "electron_mass", "formula": {"text",
 * "read_as" (the formula as read, in a form that reads back the same),
 * "charge", "atoms", "isotopic", "parts": [{"symbol", "mass_number" (null:
 * as the element occurs), "count"}]}, "mass", "mz", "nominal_mass",
 * "average_mass" (the atoms' mean masses by the file's abundances),
 * "main", "most_abundant", "threshold_percent", "pattern" (null for a
 * formula of isotopes), "pattern_percent" (its abundances summed)}; an
 * isotopologue is {"formula" (the tables' notation, each atom written
 * out, for up to 64 atoms; counted beyond), "counted" ("(12C)6(1H)5"), "isotopes": [{"symbol", "mass_number",
 * "count"}], "charge", "mass", "mz", "nominal_mass", "abundance_percent"}.
 * BAD_ARGUMENT for a text that is not a formula, with what is wrong;
 * NOT_FOUND for an isotope the elements file lacks, or an element it
 * gives no natural abundance.  The answer's table (KalvoAnalysisTable,
 * KalvoAnalysisTableRecords): the formula's row, or its pattern's. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisFormula(KalvoAnalysis *context, const char *formula,
                                                                       double threshold_percent, const char **json);

/* ---- Measured intensities --------------------------------------------- */

/* Roles of a measurement read into a context. */
#define KALVO_ANALYSIS_MEASURED_SAMPLE 0   /* the spectrum or run to explain */
#define KALVO_ANALYSIS_MEASURED_BLANK 1    /* a measured blank, taken off the sample's masses */
#define KALVO_ANALYSIS_MEASURED_STANDARD 2 /* a reference material measured like the sample */
#define KALVO_ANALYSIS_MEASURED_TUNE 3     /* a tune solution of known concentrations */

/* The bounds of a measurement's text: bytes, rows of a table, columns,
 * points of a spectrum, lines before a table's header, bytes a line. */
#define KALVO_ANALYSIS_MEASURED_MOST_BYTES (64u << 20)
#define KALVO_ANALYSIS_MEASURED_MOST_ROWS 100000
#define KALVO_ANALYSIS_MEASURED_MOST_COLUMNS 1024
#define KALVO_ANALYSIS_MEASURED_MOST_POINTS 2000000
#define KALVO_ANALYSIS_MEASURED_MOST_PREAMBLE 200
#define KALVO_ANALYSIS_MEASURED_MOST_LINE_BYTES (1u << 20)

/* Reads a measurement from its text (the caller reads the file: the layer
 * opens none) and keeps it in the context under `role`, replacing the one
 * there; text null or size 0 forgets it.  `name` is what messages call it
 * ("run.csv, line 12: ...").  The text is one of:
 * - a mass spectrum: two columns, m/z and intensity (counts per second),
 *   separated by commas, semicolons or tabs (a decimal comma where commas
 *   do not separate), a header line or none; a profile (more than one
 *   point a mass unit, or m/z between whole masses: each peak is
 *   integrated) or one value a mass;
 * - a table of intensities per isotope: lines before the header passed
 *   over; header cells "7Li", "Li7", "Li-7", "Li7 -> 7", "7  Li  [ No Gas ]";
 *   a mass-shifted reading ("89 -> 105  Y  [ O2 ]") is listed, not read;
 *   rows of samples (a column of names allowed), or time slices of one run
 *   with a first column "Time" or "Time [Sec]".
 * *json: {"name", "role", "kind" ("spectrum" | "isotope table"),
 * "time_resolved", "rows", "channels": [{"header", "isotope" (or null),
 * "mz", "read", "reason" (null when read)}], "points", "profile",
 * "time_unit" and "time_span" (time-resolved), "warnings": [...]}; of a
 * forgotten one {"role", "forgotten": true}.  BAD_ARGUMENT with the line
 * named for a text it cannot read, and past a bound (naming it). */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadMeasurement(KalvoAnalysis *context, int32_t role,
                                                                               const char *name, const char *text,
                                                                               size_t size, const char **json);

/* Reference values of materials: CSV with a header naming the columns
 * material, element and value_ug_per_g (more columns allowed, in any
 * order, as a compiled table of preferred values has them).  Text null
 * forgets them.  BAD_ARGUMENT naming the line of a row it cannot read. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetReferenceValues(KalvoAnalysis *context,
                                                                                  const char *name, const char *text,
                                                                                  size_t size);

/* What the SAMPLE measurement holds: a non-negative least-squares fit of
 * its intensities (one a nominal m/z, each weighed by its counting error)
 * by the natural isotope patterns of the candidates and the ions that form
 * from them (hydride, oxide, hydroxide, argide, doubly charged: scaled
 * from their element's fitted amount by the tune's formation ratios of
 * KalvoAnalysisSetSample, never fitted on their own) and, where no blank
 * is taken off, the plasma's species, with the model's sensitivity against
 * m/z.
 * candidates: "Li,Mg,Al" (null or "": every element with an isotope on a
 * measured mass, but the plasma's).  blank_time "0:15,130:160" and
 * signal_time "20:120", in the file's time unit, for a time-resolved
 * sample (null: found from the summed signal, and said: "found_windows";
 * a BLANK measurement, when read, takes the blank windows' place); they
 * apply to the standard's run too.  standard_material: the material of
 * the reference values that the STANDARD measurement calibrates each
 * element's sensitivity through (null: none).  internal_standard:
 * "29Si=230460ug/g" (ug/g, mg/kg, ppm, mg/g or %), the sample's known
 * content of one isotope's element, which takes out the yield (null:
 * none).  Without a standard, with an internal standard: ion beam ratios
 * to it times the elements file's relative sensitivity factors; with
 * neither: ug/L by the model's sensitivity.
 * *json: {"sample", "blank", "standard", "profile" (null: the bundled
 * estimates), "signal_time" ([from, to] or null), "blank_time" ([[from,
 * to], ...] or null), "time_unit", "found_windows", "unit",
 * "elements": [{"symbol", "value", "unit", "low", "high" (the value less
 * and plus twice its standard uncertainty), "isotopes" (the masses it
 * rests on: "57Fe"), "flags", "basis", "fitted_ug_per_l",
 * "fitted_sigma"}], "masses": [{"mz", "channel", "measured", "sigma",
 * "explained", "residual", "contributors": [{"ion", "class", "source",
 * "cps", "share"}], "flags"}], "flags": [{"kind" ("unexplained",
 * "isotope ratio", "not quantifiable", "corrected", "not detected", "no
 * reference value"), "mz" or "element", "message"}], "note", "warnings"}.
 * BAD_ARGUMENT without a SAMPLE measurement, for windows it cannot find
 * or read, a standard material without a STANDARD measurement or
 * reference values.  The answer's table (KalvoAnalysisTable,
 * KalvoAnalysisTableRecords) and picture (KalvoAnalysisPicture: measured
 * bars against the fitted stack by contributor, and the residual) are the
 * last answer's. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisExplain(KalvoAnalysis *context, const char *candidates,
                                                                       const char *blank_time, const char *signal_time,
                                                                       const char *standard_material,
                                                                       const char *internal_standard,
                                                                       const char **json);

/* Instrument profiles: a measured blank and tune in place of the bundled
 * estimates of the predicted signal. */

/* From the context's BLANK and TUNE measurements (KalvoAnalysisReadMeasurement)
 * and the tune's known concentrations (tune_values: CSV `element,value_ug_per_l`
 * with a header row, `size` bytes), on the context's instrument: an
 * instrument profile.  The blank gives the level of each plasma species
 * whose main ion it holds (the dark noise taken off); the tune, less the
 * blank, gives the sensitivity at an isotope of each element free of the
 * tune's other ions, CeO+/Ce+ at 156 over 140 and Ba++/Ba+ at 69 over 138
 * (the model's own mass and abundance factors taken out), and the
 * abundance sensitivity at M-1 and M+1 of the strongest peak whose
 * neighbours no tune ion reaches, where its counts stand above their
 * counting error.  The profile holds no date: the same measurements give
 * the same bytes.
 * *json {"profile": TEXT (the profile file's text, to save), "instrument",
 * "blank_levels": [{"species", "mz", "cps", "bec_ug_per_l"}],
 * "oxide_ratio" (CeO+/Ce+, or null), "doubly_charged_ratio" (Ba++/Ba+, or
 * null), "sensitivity": [{"mz", "isotope", "cps_per_ug_per_l"}],
 * "abundance_sensitivity" ({"peak", "low", "high"}, each side null where
 * not measurable; null without a peak to measure it at), "warnings"}.
 * BAD_ARGUMENT without both measurements, for tune values it cannot read
 * (naming the line), or a tune that gives no sensitivity. */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCalibrate(KalvoAnalysis *context,
                                                                         const char *tune_values, size_t size,
                                                                         const char **json);

/* Uses an instrument profile (the text KalvoAnalysisCalibrate wrote, `size`
 * bytes; `name`, such as its file name, is what answers call it) for every
 * later answer of the context (interferences, choose, correct, explain): its
 * blank levels take the place of the bundled blank's species by species,
 * its CeO+/Ce+ and Ba++/Ba+ those of the default tune (a tune given with
 * KalvoAnalysisSetSample still wins), its sensitivity curve the bundled
 * one, and its abundance sensitivity the instrument's unless
 * KalvoAnalysisSetInstrument was given one.  With a profile, interference
 * answers carry predicted signals.  Every answer's JSON says "profile": its
 * name (null without one), and its table's lines say which.  It sets the
 * context's instrument to the profile's when none was set; a profile of
 * another instrument than the one set is BAD_ARGUMENT, as is an answer
 * after the instrument was set to another.  text null forgets it (the
 * bundled estimates again). */
KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisUseProfile(KalvoAnalysis *context, const char *name,
                                                                          const char *text, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* KALVO_ANALYSIS_H */
