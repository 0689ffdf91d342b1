// One analysis context: an elements file, the configuration around it,
// and the answers it last handed out.  The C interface turns the opaque
// handle into this object and nothing deeper sees the handle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/calibration/instrument_calibration.hpp"
#include "analysis/corrections/correction_answer.hpp"
#include "analysis/documents/text_sink.hpp"
#include "analysis/explaining/explain_answer.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/files/file_check.hpp"
#include "analysis/files/physical_constants.hpp"
#include "analysis/files/settings_facts.hpp"
#include "analysis/formulas/formula_answer.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "analysis/interferences/row_budget.hpp"
#include "analysis/measured/measurement.hpp"
#include "analysis/picture/window_pictures.hpp"
#include "analysis/signal/instrument_profile.hpp"
#include "analysis/signal/sample.hpp"
#include "analysis/tables/table_cells.hpp"
#include "analysis/tables/version_table.hpp"
#include "common/outcome.hpp"
#include "kalvo_analysis.h"

namespace kalvo::analysis {

// What an interference question gives; empty members take the settings'
// value, then the context's default.
struct InterferenceArguments {
  std::vector<std::string> Targets;  // none: every isotope
  std::optional<std::string> Components;
  std::optional<std::string> InterferenceFile;  // "": none
  double ThresholdPercent = kDefaultThresholdPercent;
  double Resolution = 0.0;             // 0: none
  int Atoms = kDefaultAtoms;           // the most atoms of a combination
  std::optional<std::string> Charges;  // "1,2"; none: both
  bool SortByPrediction = false;       // rows by predicted signal, largest first (with a sample)
};

// What a choice of isotope is asked with; empty members as for an
// interference question.
struct ChooseArguments {
  std::string Element;
  std::optional<std::string> Plasma;  // the components; none: as an interference question's
  std::string Matrix;                 // "Ca:1000,Cl"; "": none
  std::string Formation;              // "oxide=0.02"; "": none
  std::optional<std::string> InterferenceFile;
  double ThresholdPercent = kDefaultThresholdPercent;
  double Resolution = 0.0;
};

// What an explain question is asked with, "" for none (explain_answer.hpp).
struct ExplainArguments {
  std::string Candidates;
  std::string BlankTime;
  std::string SignalTime;
  std::string StandardMaterial;
  std::string InternalStandard;
};

// The roles a measurement is read under (KALVO_ANALYSIS_MEASURED_*).
inline constexpr int kMeasuredRoles = 4;

// The forms an answer is given in.
enum class AnswerFormat { kJson = 0, kCsv = 1, kText = 2, kTable = 3, kHeads = 4 };

// What a correction question is asked with; empty members as for an
// interference question, "" texts for none.
struct CorrectArguments {
  std::string Target;
  std::optional<std::string> Components;
  std::string Absent;    // "Kr,Pd"
  std::string Ratios;    // "40Ar37Cl/40Ar35Cl=0.3200"
  std::string Monitors;  // "99Ru"
  std::string Counts;    // "m75=1e5,m77=2e4"
  std::optional<std::string> InterferenceFile;
  double ThresholdPercent = kDefaultThresholdPercent;
  double Resolution = 0.0;             // 0: none, nothing is separated
  int Atoms = 0;                       // 0: the default of corrections
  std::optional<std::string> Charges;  // "1,2"; none: both
};

class Context {
 public:
  Outcome<std::string> UseSettingsFile(const char* path);
  void SetDefaultInterferenceFile(const char* path);
  // The threads a streamed answer of many targets is made on: 1 (the
  // default) the caller's alone, 0 one a processor (interferences/answer_threads.hpp).
  void SetThreads(unsigned threads) { Threads_ = threads; }
  // The most rows an interference answer may hold over all its targets
  // (interferences/row_budget.hpp); 0: the default.
  void SetRowBudget(std::size_t rows) { MostRows_ = rows == 0 ? kDefaultMostRows : rows; }
  // The most monitor masses a correction's chain may hold, 1 to
  // kMostChain; 0: the default.  Its window budget grows with it.
  std::optional<Error> SetCorrectionChain(int maxChain);
  Outcome<std::string> ReadElements(const char* path);
  // The instrument every later answer is about (none: the default), the
  // share of the analyte's signal a row may leave in percent (0: the
  // default), and the abundance sensitivity ("1e-6", or "1e-6,1e-7" below
  // and above; none or "": the instrument's figures), from the peak
  // constants of `peakFile` (none or "": the bundled data/peaks.ini).
  Outcome<std::string> SetInstrument(const char* instrument, double tolerancePercent, const char* abundanceSensitivity,
                                     const char* peakFile);
  // The sample every later answer predicts signals for: its matrix
  // ("Ca:1000mg/L,Cl:2%"), the analyte's concentration ("1ug/L"), the
  // tune's ratios ("CeO/Ce=0.02,Ba++/Ba+=0.03"), a measured blank file in
  // place of the bundled one and a folder of the model's data in place of
  // the bundled data; null or "" for each leaves the default.
  // With any of them given, interference answers carry predicted signals;
  // choices always do.  All null forgets the sample.
  Outcome<std::string> SetSample(const char* matrix, const char* analyte, const char* tune, const char* blankFile,
                                 const char* signalData);
  // The elements the sample is said not to hold ("Kr,Pd"; null or "" for
  // none), kept with the sample through later SetSample calls: their ions
  // form nothing in any answer.  An element the sample neither names nor
  // lacks is an unknown trace at the analyte's concentration.  Naming any
  // makes answers predict for the sample (the default one if none is set).
  Outcome<std::string> SetAbsent(const char* absent);
  // The templates of the ions that form, which every later answer lists
  // its rows by: a user's file in the form of data/ion-templates.csv (none
  // or "": the bundled), and whether every combination is listed all the
  // same, each row saying which template it fits.
  Outcome<std::string> SetIonTemplates(const char* templateFile, bool everyCombination);
  // Whether pictures span the whole search window rather than the masses
  // its peaks occupy.
  void SetPictureSpansWindow(bool whole) { PictureSpansWindow_ = whole; }
  // Null forgets the constants: answers leave out what needs them.
  Outcome<std::string> ReadConstants(const char* path);
  // An instrument profile's text (signal/instrument_profile.hpp) every
  // later answer predicts with in place of the bundled estimates; null
  // forgets it.  An instrument SetInstrument did not name is the
  // profile's; a profile of another instrument than the one named is
  // refused.
  Outcome<Done> UseProfile(const char* name, const char* text, std::size_t size);
  // An instrument profile from the context's blank and tune measurements
  // and the tune's known concentrations (CSV element,value_ug_per_l), on
  // the context's instrument: KalvoAnalysisCalibrate's document.
  Outcome<std::string> Calibrate(std::string_view tuneValues);

  // The element questions: an element, the periodic table, the classes of
  // interference; each keeps its table.
  Outcome<std::string> ElementAnswer(std::string_view element);
  Outcome<std::string> PeriodicTable();
  Outcome<std::string> Classes();
  // The versions of the front end and the libraries, and the sources of
  // the bundled data.
  Outcome<std::string> Versions(const FrontEndFacts& facts);
  Outcome<std::string> Isotopes(std::string_view element);
  Outcome<std::string> Isotope(std::string_view isotope);
  Outcome<std::string> MainIsotope(std::string_view element);
  Outcome<std::string> NominalMass(std::string_view mass);
  Outcome<std::string> Interferences(const InterferenceArguments& arguments);
  // The same answer handed to `sink` in `format` target by target, as each
  // is answered; kept for the picture and the table only with `keep`.
  // raisedText: the text table's formulas with their mass numbers raised.
  Outcome<Done> WriteInterferences(const InterferenceArguments& arguments, AnswerFormat format, bool keep,
                                   bool raisedText, const TextSink& sink);
  // The warnings of the last interference or choice question.
  Outcome<std::string> LastWarnings() const;
  // The table of the last answer: of an element, isotope, class or file
  // check question, or the interference answer kept, choice, correction or
  // formula, in a table format, or an interference answer's document
  // without rows (kHeads).
  Outcome<std::string> TableOfLastAnswer(AnswerFormat format) const;
  // The same table's cells as arrays, valid until the next call.
  Outcome<const KalvoAnalysisTableCells*> CellsOfLastAnswer();
  Outcome<std::string> Choose(const ChooseArguments& arguments);
  Outcome<std::string> Correct(const CorrectArguments& arguments);
  // The SVG picture of the last interference or choice answer.
  Outcome<std::string> PictureOfLastAnswer() const;
  Outcome<std::string> CheckFiles(const std::vector<std::string>& paths, FileKind kind);
  // The formula calculator: a formula's masses, m/z and isotope pattern
  // (isotopologues of at least thresholdPercent), kept for its table.
  Outcome<std::string> CalculateFormula(std::string_view text, double thresholdPercent);

  // Reads a measurement under a role, replacing the one there; no text
  // forgets it.  The answer says what was read.
  Outcome<std::string> ReadMeasurement(int role, std::string_view name, const char* text, std::size_t size);
  // Reference values of materials; no text forgets them.
  Outcome<Done> SetReferenceValues(std::string_view name, const char* text, std::size_t size);
  // What the sample measurement holds, kept for its table and picture.
  Outcome<std::string> Explain(const ExplainArguments& arguments);

  const std::vector<KalvoAnalysisIsotopeRecord>& IsotopeRecords() const { return Records_; }

  // After an allocation failed midway: the document, records, picture and
  // table of the answer before it are gone, since one may be half kept.
  void ForgetAnswers();

  // What the C interface hands out: kept until the next call.
  std::string Document;
  std::string LastError;
  std::string PictureSvg;  // kept apart, so that a picture leaves its answer's document

 private:
  Outcome<ElementData*> Data();
  // The instrument answers are about: the one set, else the profile's,
  // else the default.
  Instrument KindInUse() const {
    return Peaks_ ? Peaks_->Constants.Kind : Profile_ ? Profile_->Kind : kDefaultInstrument;
  }
  // The search an interference or choice question describes: its
  // components (`components`, else the settings', else the default), its
  // interference file, threshold and resolution, checked.
  Outcome<InterferenceQuery> SearchQuery(const std::optional<std::string>& components,
                                         const std::optional<std::string>& interferenceFile, double thresholdPercent,
                                         double resolution, std::vector<Finding>& warnings) const;
  // The same with the atoms and charges of an interference question.
  Outcome<InterferenceQuery> SearchQuery(const InterferenceArguments& arguments, std::vector<Finding>& warnings) const;
  void KeepRecords(const std::vector<IsotopeFacts>& isotopes);
  // One isotope's document, kept as the last answer with its record and
  // table.
  Outcome<std::string> IsotopeAnswer(const IsotopeFacts& isotope);
  // The table of a small answer (an element's, the isotopes', a check's),
  // which takes the place of the last answer's table until another
  // answer comes; the picture stays the last interference or choice's.
  void KeepTable(std::vector<TableColumn> columns, TableSection section,
                 std::unique_ptr<const std::string> title = nullptr);

  std::unique_ptr<ElementData> Data_;
  std::vector<Finding> LastWarnings_;
  std::optional<SettingsFacts> Settings_;
  std::optional<std::string> DefaultInterferenceFile_;
  unsigned Threads_ = 1;
  std::size_t MostRows_ = kDefaultMostRows;
  int CorrectionChain_ = kDefaultMaxChain;
  std::optional<PhysicalConstants> Constants_;
  // The texts the records point to.
  struct RecordTexts {
    std::string Symbol;
    std::string Isotope;
    std::string Element;
  };
  std::vector<KalvoAnalysisIsotopeRecord> Records_;
  std::vector<RecordTexts> RecordTexts_;
  LastAnswerPicture Picture_;
  // The sample as SetSample kept it, and what the layer predicts with.
  struct KeptSample {
    std::vector<MatrixEntry> Matrix;
    double AnalyteUgPerL = 1.0;
    TuneRatios Tune;
    std::optional<Blank> UserBlank;
    std::shared_ptr<const SignalData> Data;  // none: the bundled
    std::vector<Element> Absent;
  };
  // The predicted signals' setting of a question: the kept sample, the
  // matrix in its place when `matrix` is given, the instrument's kind.
  SampleSignal SampleSignalFor(const ElementData* data, const std::vector<MatrixEntry>* matrix) const;
  std::optional<KeptSample> Sample_;
  // The last correction, for its table; none once another answer came.
  struct KeptCorrection {
    CorrectionQuery Query;
    CorrectionAnswer Answer;
  };
  std::optional<KeptCorrection> Correction_;
  // The last formula answer, for its table; none once another answer came.
  struct KeptFormula {
    FormulaQuery Query;
    FormulaAnswer Answer;
  };
  std::optional<KeptFormula> Formula_;
  // The measurements by role, the reference values, and the last explain
  // answer, for its table and picture; none once another answer came.
  std::optional<Measurement> Measured_[kMeasuredRoles];
  std::optional<std::vector<ReferenceValue>> References_;
  std::optional<ExplainAnswer> Explained_;
  // The last small answer's table, made whole as it is asked: such
  // answers are a few rows.
  struct KeptTable {
    // A title made for the answer, which a column points into: held
    // apart, so that it stays where it is when the table moves.
    std::unique_ptr<const std::string> Title;
    std::vector<TableColumn> Columns;
    std::vector<TableSection> Sections;
  };
  std::optional<KeptTable> SmallTable_;
  TableCells Cells_;
  std::optional<PeakModel> Peaks_;          // none: the default instrument's bundled model
  bool AbundanceSensitivityGiven_ = false;  // by SetInstrument, over a profile's
  // Whether SetInstrument named the instrument; unnamed, it is the
  // profile's (else the default), and follows a profile set later.
  bool InstrumentNamed_ = false;
  struct InstrumentArguments {
    double TolerancePercent = 0.0;
    std::optional<std::string> AbundanceSensitivity;
    std::optional<std::string> PeakFile;
  };
  InstrumentArguments LastInstrument_;
  std::shared_ptr<const InstrumentProfile> Profile_;
  // The rule of what is listed: the templates (none: the bundled) and the
  // plasma species of the blank in use.
  std::shared_ptr<const FormingRule> FormingRuleInUse() const;
  std::shared_ptr<const IonTemplates> Templates_;
  bool EveryCombination_ = false;
  bool PictureSpansWindow_ = false;
};

}  // namespace kalvo::analysis
