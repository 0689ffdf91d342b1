/*
 * Keeps the state of one analysis session and answers questions against it. Setters put in place
 * what later questions draw on: elements file, settings, constants, instrument peaks, profile,
 * sample, ion templates and measurements. A question then asks Data() for the elements, builds a
 * query from its arguments and that state (SearchQuery, SampleSignalFor), has the answer worked
 * out by free functions and turns it into a document. Only once the document exists is the answer
 * kept for a later table, cell view or picture. A failure on the way returns early, so state is
 * mostly built in locals and moved into the members last.
 */
#include "analysis/analysis_context.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/choice/choose_answer.hpp"
#include "analysis/corrections/correction_answer.hpp"
#include "analysis/documents/answer_documents.hpp"
#include "analysis/documents/choice_document.hpp"
#include "analysis/documents/correction_document.hpp"
#include "analysis/documents/sample_document.hpp"
#include "analysis/documents/templates_document.hpp"
#include "analysis/explaining/explain_document.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/files/file_check.hpp"
#include "analysis/forming/ion_templates.hpp"
#include "analysis/formulas/formula_document.hpp"
#include "analysis/interferences/answer_threads.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "analysis/interferences/number_rules.hpp"
#include "analysis/interferences/row_separation.hpp"
#include "analysis/names/argument_text.hpp"
#include "analysis/names/charges.hpp"
#include "analysis/peaks/peak_data.hpp"
#include "analysis/tables/check_table.hpp"
#include "analysis/tables/choice_table.hpp"
#include "analysis/tables/class_table.hpp"
#include "analysis/tables/correction_table.hpp"
#include "analysis/tables/element_table.hpp"
#include "analysis/tables/interference_table.hpp"
#include "analysis/tables/isotope_table.hpp"
#include "common/ordered_work.hpp"
#include "common/utf8_encoding.hpp"
#include "interference/interference_file_cache.hpp"
#include "platform/file_limits.hpp"

namespace kalvo::analysis {
namespace {

// The matrix's elements join the plasma's as components, after the plasma
// gas: the search then finds their ions (40Ar35Cl, 40Ca16O).
void JoinMatrixComponents(const std::vector<MatrixEntry>& matrix, std::vector<ComponentChoice>& components) {
  // The first component is taken to be the plasma gas, so insertion starts behind it, or at the
  // front when there is none. Components Ar, H, O and a matrix of Ca, Cl become Ar, Ca, Cl, H, O.
  std::size_t at = components.empty() ? 0 : 1;
  for (const MatrixEntry& member : matrix) {
    // Compared by atomic number against the growing list, so an element the plasma already has, or
    // one the matrix names twice, is joined once.
    const bool named = std::any_of(components.begin(), components.end(),
                                   [&](const ComponentChoice& c) { return c.Of.Number == member.Of.Number; });
    // Stepping the place on after each insertion keeps the matrix's own order; a fixed place would
    // reverse it.
    if (!named) components.insert(components.begin() + static_cast<std::ptrdiff_t>(at++), {member.Of, std::nullopt});
  }
}

// An element both in the matrix and said to be absent: a sample that
// contradicts itself.
std::optional<Error> MatrixAndAbsent(const std::vector<MatrixEntry>& matrix, const std::vector<Element>& absent) {
  // Stops at the first clash, in the order of the matrix. An empty list on either side can't
  // clash.
  for (const MatrixEntry& member : matrix) {
    for (const Element& element : absent) {
      if (element.Number == member.Of.Number) {
        return BadArgument("absent: " + element.Symbol + " is in the matrix too; name it in one of the two");
      }
    }
  }
  return std::nullopt;
}

// A matrix element at no concentration is in no matrix: refused in every
// unit, as a bare 0 is ("Ca:0mg/L" as "Ca:0").
Outcome<Done> RequireMatrixAmounts(const std::vector<MatrixEntry>& matrix) {
  for (const MatrixEntry& entry : matrix) {
    // An entry without a concentration passes. Written as not above 0 rather than as at most 0, so
    // that NaN is refused along with zero and negative amounts.
    if (entry.UgPerL && !(*entry.UgPerL > 0.0)) {
      return BadArgument("matrix: the concentration of " + entry.Of.Symbol + " is not above 0");
    }
  }
  return Done{};
}

// Whether an interference file holds an entry the reader takes: one that
// holds none (empty, or bytes of no such line) adds no row, which a
// question's warnings say rather than pass over.
bool HoldsInterferenceEntries(const std::string& path) {
  // An unbounded mass range and an abundance floor of 0 leave no entry out by its mass or its
  // abundance, so an empty result speaks of the file and not of a window.
  constexpr double kEverywhere = std::numeric_limits<double>::infinity();
  const std::shared_ptr<const IntfEntries> entries = IntfEntriesFor(DecodeUtf8(path), -kEverywhere, kEverywhere, 0.0);
  return entries != nullptr && !entries->Empty();
}

}  // namespace

// The gate of the questions that need isotope data: they call it first and pass its failure on.
// The pointer is borrowed from Data_, which ReadElements replaces, so it must not be held from one
// call to the next.
Outcome<ElementData*> Context::Data() {
  if (!Data_) return Error{Status::kNoElements, "no elements file has been read"};
  return Data_.get();
}

// Builds the plain records out of C strings. Their pointers lead into RecordTexts_, so the two
// vectors are cleared and filled together and neither may be changed alone.
void Context::KeepRecords(const std::vector<IsotopeFacts>& isotopes) {
  Records_.clear();
  RecordTexts_.clear();
  // Filled whole before any record points into it, so nothing moves.
  RecordTexts_.reserve(isotopes.size());
  for (const IsotopeFacts& isotope : isotopes) {
    RecordTexts_.push_back({isotope.Of.Symbol, isotope.Label(), isotope.Of.Name});
  }
  // A second pass, because c_str() is only taken once the texts have their final place. A short
  // string may keep its characters inside the string object, so a vector that grew in between
  // would leave earlier records pointing at freed memory.
  for (std::size_t i = 0; i < isotopes.size(); ++i) {
    const IsotopeFacts& isotope = isotopes[i];
    const RecordTexts& texts = RecordTexts_[i];
    Records_.push_back({texts.Symbol.c_str(), isotope.MassNumber, isotope.Of.Number, isotope.Mass,
                        isotope.AbundancePercent, isotope.Rsf, texts.Isotope.c_str(), texts.Element.c_str()});
  }
}

// Drops what the last answers left behind. What the setters put in place (elements, settings,
// sample, profile, instrument, measurements) stays, so the next question is answered as before.
void Context::ForgetAnswers() {
  Document.clear();
  PictureSvg.clear();
  Records_.clear();
  RecordTexts_.clear();
  Picture_ = LastAnswerPicture();
  Correction_.reset();
  LastWarnings_.clear();
  Formula_.reset();
  Explained_.reset();
  SmallTable_.reset();
}

// A null path forgets the settings. Otherwise they are replaced only after the file was read, so a
// failed reading leaves the earlier ones in force.
Outcome<std::string> Context::UseSettingsFile(const char* path) {
  if (path == nullptr) {
    Settings_.reset();
    return SettingsDocument(nullptr);
  }
  Outcome<SettingsFacts> facts = ReadSettingsFacts(path);
  if (!facts) return facts.Failure();
  Settings_ = std::move(*facts);
  return SettingsDocument(&*Settings_);
}

// The file isn't opened here. SearchQuery checks it, and only when a question names no
// interference file and the settings name no files.
void Context::SetDefaultInterferenceFile(const char* path) {
  DefaultInterferenceFile_ = path == nullptr ? std::nullopt : std::optional<std::string>(path);
}

// A null path goes back to having no constants of the context's own; SearchQuery and
// CalculateFormula then leave their query's electron mass as it is. A file that can't be read
// changes nothing.
Outcome<std::string> Context::ReadConstants(const char* path) {
  if (path == nullptr) {
    Constants_.reset();
    return ConstantsDocument(nullptr);
  }
  Outcome<PhysicalConstants> constants = ReadPhysicalConstants(path);
  if (!constants) return constants.Failure();
  Constants_ = std::move(*constants);
  return ConstantsDocument(&*Constants_);
}

// A path given here goes before the one the settings file names; with neither, the call is
// refused. The earlier elements stay in use until the new file has been read.
Outcome<std::string> Context::ReadElements(const char* path) {
  std::string file;
  if (path != nullptr) {
    file = path;
  } else if (Settings_ && Settings_->ElementsPath) {
    file = *Settings_->ElementsPath;
  } else {
    return BadArgument("no elements file named, and no settings file names one");
  }
  Outcome<ElementReading> reading = ReadElementsFile(file);
  if (!reading) return reading.Failure();
  // Moved in before the document is made, since the document is written from *Data_.
  Data_ = std::move(reading->Data);
  return ReadDocument(*Data_, reading->Warnings());
}

namespace {

// "1e-6" (each side) or "1e-6,1e-7" (below, above), each side read by the
// abundance sensitivity's rule.
Outcome<std::pair<double, double>> ParseAbundanceSensitivity(std::string_view text) {
  // Without a comma the first part is the whole text and serves both sides: "1e-6" gives 1e-6 and
  // 1e-6, "1e-6,1e-7" gives 1e-6 below and 1e-7 above.
  const std::size_t comma = text.find(',');
  const std::string_view low = text.substr(0, comma);
  const std::string_view high = comma == std::string_view::npos ? low : text.substr(comma + 1);
  Outcome<double> lowValue = ReadTypedNumber(AbundanceSensitivityRule(), low);
  if (!lowValue) return lowValue.Failure();
  Outcome<double> highValue = ReadTypedNumber(AbundanceSensitivityRule(), high);
  if (!highValue) return highValue.Failure();
  return std::pair<double, double>{*lowValue, *highValue};
}

}  // namespace

// Works on a local model and touches the members only after the last check, so a refused argument
// leaves the former instrument whole. UseProfile relies on this when it has to go back.
Outcome<std::string> Context::SetInstrument(const char* instrument, double tolerancePercent,
                                            const char* abundanceSensitivity, const char* peakFile) {
  const bool named = instrument != nullptr && *instrument != '\0';
  // An instrument named here wins, then the profile's kind, then the default. One that differs
  // from the profile's isn't refused here; SearchQuery refuses the question instead.
  Instrument kind = Profile_ ? Profile_->Kind : kDefaultInstrument;
  if (named) {
    Outcome<Instrument> parsed = ParseInstrument(instrument);
    if (!parsed) return parsed.Failure();
    kind = *parsed;
  }
  std::optional<std::string> file;
  if (peakFile != nullptr && *peakFile != '\0') file = peakFile;
  // Holds an error only until one of the two branches below assigns it; each returns on failure,
  // so the constants are there when the model is made.
  Outcome<PeakConstants> constants = Error{};
  if (file) {
    const Outcome<std::string> text = ReadWholeFile(*file, "peak file", platform::kSettingsFileLimit);
    if (!text) return text.Failure();
    constants = ReadPeakConstants(*text, kind);
    // Rebuilt as a bad argument so that the message begins with the file it came from.
    if (!constants) return BadArgument(*file + ": " + constants.Failure().Message);
  } else {
    constants = DefaultPeakConstants(kind);
    if (!constants) return constants.Failure();
  }
  PeakModel model{*constants, kDefaultTolerancePercent, file};
  // 0 stands for the default tolerance already in the model. Any other value, NaN included, has to
  // pass the rule.
  if (tolerancePercent != 0.0) {
    if (std::optional<Error> refused = CheckNumber(ToleranceRule(), tolerancePercent)) return *refused;
    model.TolerancePercent = tolerancePercent;
  }
  // Applied after the constants were read, so that it overrides both sides of what the peak file
  // or the defaults gave; a single value is written to both.
  if (abundanceSensitivity != nullptr && *abundanceSensitivity != '\0') {
    Outcome<std::pair<double, double>> sensitivity = ParseAbundanceSensitivity(abundanceSensitivity);
    if (!sensitivity) return sensitivity.Failure();
    model.Constants.AbundanceSensitivityLow = sensitivity->first;
    model.Constants.AbundanceSensitivityHigh = sensitivity->second;
  }
  Peaks_ = model;
  // Remembered for SearchQuery, which lets a profile's measured sensitivity in only when none was
  // given here.
  AbundanceSensitivityGiven_ = abundanceSensitivity != nullptr && *abundanceSensitivity != '\0';
  InstrumentNamed_ = named;
  // The arguments are kept as given, without the instrument's name, so that UseProfile can repeat
  // the call for another kind. In that repeat the text pointer leads into LastInstrument_ itself:
  // the new value is built whole before it is assigned, and the pointer must not be read after
  // this statement.
  LastInstrument_ = {tolerancePercent,
                     AbundanceSensitivityGiven_ ? std::optional<std::string>(abundanceSensitivity) : std::nullopt,
                     file};
  // The note says what the context's answers weigh their rows by.
  return PeakModelDocument(model, Sample_.has_value());
}

// Puts a profile in use, or takes it away when the text is null, and then brings an unnamed
// instrument into line with it. The checks on a new profile come before Profile_ is touched, so a
// refused one leaves the former in use.
Outcome<Done> Context::UseProfile(const char* name, const char* text, std::size_t size) {
  // An instrument left unnamed follows the profile (or, without one, is
  // the default again), as SetInstrument's arguments made it.
  const auto follow = [this](std::shared_ptr<const InstrumentProfile> previous) -> Outcome<Done> {
    // Nothing to follow when the caller named the instrument, when no peaks were set, or when the
    // peaks are already of the right kind. Profile_ must hold the new profile by now, as both this
    // test and SetInstrument take the kind from it.
    if (InstrumentNamed_ || !Peaks_ || Peaks_->Constants.Kind == (Profile_ ? Profile_->Kind : kDefaultInstrument)) {
      return Done{};
    }
    const InstrumentArguments& last = LastInstrument_;
    // A null name makes SetInstrument choose the kind anew while the last tolerance, sensitivity
    // and peak file stay. It can fail, for instance when that peak file can no longer be read.
    Outcome<std::string> set = SetInstrument(nullptr, last.TolerancePercent,
                                             last.AbundanceSensitivity ? last.AbundanceSensitivity->c_str() : nullptr,
                                             last.PeakFile ? last.PeakFile->c_str() : nullptr);
    if (!set) {
      // The failed call changed no member, so putting the former profile back restores the state
      // from before UseProfile.
      Profile_ = std::move(previous);
      return set.Failure();
    }
    return Done{};
  };
  if (text == nullptr) {
    // The former profile is held on to until follow has succeeded; it is the only way back.
    std::shared_ptr<const InstrumentProfile> previous = std::move(Profile_);
    Profile_.reset();
    return follow(std::move(previous));
  }
  const std::string named = name != nullptr && *name != '\0' ? name : "instrument profile";
  Outcome<InstrumentProfile> profile = ParseProfile(std::string_view(text, size), named);
  if (!profile) return profile.Failure();
  // Each side is checked by itself. A side the profile doesn't give is passed over, and the limit
  // itself is still allowed.
  for (const std::optional<double>& side : {profile->AbundanceSensitivityLow, profile->AbundanceSensitivityHigh}) {
    if (side && *side > kMostAbundanceSensitivity) {
      return BadArgument(named + ": an abundance sensitivity above " + ShortestNumber(kMostAbundanceSensitivity) +
                         " is beyond any instrument's");
    }
  }
  // A named instrument is not switched to suit the profile, so a profile of another kind is
  // refused. An unnamed one is left to follow.
  if (InstrumentNamed_ && Peaks_ && Peaks_->Constants.Kind != profile->Kind) {
    return BadArgument(named + " was measured on a " + InstrumentName(profile->Kind) +
                       " instrument; the instrument set is a " + InstrumentName(Peaks_->Constants.Kind) + " one");
  }
  std::shared_ptr<const InstrumentProfile> previous = std::move(Profile_);
  Profile_ = std::make_shared<const InstrumentProfile>(std::move(*profile));
  return follow(std::move(previous));
}

// Replaces the sample as a whole: what isn't given falls back to its default and isn't carried
// over from the last call. The absent elements are the exception, as SetAbsent sets them. With
// nothing given at all the sample is forgotten, its absent elements with it.
Outcome<std::string> Context::SetSample(const char* matrix, const char* analyte, const char* tune,
                                        const char* blankFile, const char* signalData) {
  const auto given = [](const char* text) { return text != nullptr && *text != '\0'; };
  if (!given(matrix) && !given(analyte) && !given(tune) && !given(blankFile) && !given(signalData)) {
    Sample_.reset();
    return SampleDocument(nullptr, {});
  }
  KeptSample kept;
  std::vector<std::string> warnings;
  if (given(matrix)) {
    Outcome<std::vector<MatrixEntry>> entries = ParseSampleMatrix(matrix, warnings);
    if (!entries) return entries.Failure();
    if (Outcome<Done> amounts = RequireMatrixAmounts(*entries); !amounts) return amounts.Failure();
    kept.Matrix = std::move(*entries);
  }
  // The default analyte is a text too and goes through the same parser, so both ways share one
  // check and one unit.
  Outcome<double> concentration = ParseConcentration(given(analyte) ? analyte : kDefaultAnalyte);
  if (!concentration) return BadArgument("analyte: " + concentration.Failure().Message);
  // The negated comparison refuses NaN as well as 0 and negative values.
  if (!(*concentration > 0.0)) return BadArgument("analyte: the concentration must be above 0");
  kept.AnalyteUgPerL = *concentration;
  if (given(tune)) {
    Outcome<TuneRatios> ratios = ParseTune(tune, warnings);
    if (!ratios) return ratios.Failure();
    kept.Tune = std::move(*ratios);
  }
  if (given(blankFile)) {
    Outcome<Blank> blank = ReadBlankFile(blankFile);
    if (!blank) return blank.Failure();
    kept.UserBlank = std::move(*blank);
  }
  if (given(signalData)) {
    Outcome<SignalData> read = SignalData::ReadFolder(signalData);
    if (!read) return read.Failure();
    // Held by a shared pointer to const, so a SampleSignal made from the sample shares the
    // folder's data instead of copying it.
    kept.Data = std::make_shared<const SignalData>(std::move(*read));
  }
  if (Sample_) kept.Absent = Sample_->Absent;
  // The carried absent elements meet the new matrix here for the first time. If Cl was said to be
  // absent and the new matrix holds Cl, the call is refused and the former sample stays.
  if (std::optional<Error> both = MatrixAndAbsent(kept.Matrix, kept.Absent)) return *both;
  Sample_ = std::move(kept);
  // Read back through SampleSignalFor, so the document shows what questions will use, the profile
  // included. That is why Sample_ is assigned first. Without an elements file Data_ is null and
  // the signal has no atomic weights.
  const SampleSignal signal = SampleSignalFor(Data_.get(), nullptr);
  return SampleDocument(&signal, warnings);
}

// Works out a profile from the measured blank and tune, and changes nothing in the context: the
// profile's text is part of the document, and it comes into use only when it is handed to
// UseProfile.
Outcome<std::string> Context::Calibrate(std::string_view tuneValues) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  // Filled by ReadMeasurement under these roles. Both are needed, so a missing one is refused
  // before the tune values are parsed.
  const std::optional<Measurement>& blankMeasured = Measured_[KALVO_ANALYSIS_MEASURED_BLANK];
  const std::optional<Measurement>& tuneMeasured = Measured_[KALVO_ANALYSIS_MEASURED_TUNE];
  if (!blankMeasured) return BadArgument("calibrating needs a measured blank (read under the blank role)");
  if (!tuneMeasured) return BadArgument("calibrating needs a measured tune (read under the tune role)");
  Outcome<std::vector<TuneValue>> values = ParseTuneValues(tuneValues, "tune values");
  if (!values) return values.Failure();
  std::vector<std::string> warnings;
  const MeasuredSpectrum blankSpectrum = SpectrumOf(*blankMeasured, warnings);
  const MeasuredSpectrum tuneSpectrum = SpectrumOf(*tuneMeasured, warnings);
  // The model's data and blank as they stand before any profile.
  const SignalData& signal = Sample_ && Sample_->Data ? *Sample_->Data : SignalData::Bundled();
  const Instrument kind = KindInUse();
  // The sample's own blank goes before the plasma blank that the signal data hold for this kind of
  // instrument.
  const Blank& blank = Sample_ && Sample_->UserBlank ? *Sample_->UserBlank : signal.Of(kind).PlasmaBlank;
  // The input mostly points to locals and members and owns little, so it is good only for the call
  // below.
  CalibrationInput input;
  input.Elements = *data;
  input.Data = &signal;
  input.Kind = kind;
  input.PlasmaBlank = &blank;
  input.BlankSpectrum = &blankSpectrum;
  input.TuneSpectrum = &tuneSpectrum;
  input.Tune = std::move(*values);
  // Qualified to reach the free function; the bare name would find this member.
  Outcome<Calibration> calibration = kalvo::analysis::Calibrate(input);
  if (!calibration) return calibration.Failure();
  // The warnings from reading the spectra are put ahead of the calibration's own, in the order the
  // work was done.
  calibration->Warnings.insert(calibration->Warnings.begin(), warnings.begin(), warnings.end());
  const std::string text = ProfileText(*calibration, blankSpectrum.Name, tuneSpectrum.Name);
  return CalibrationDocument(*calibration, text);
}

// Replaces the list of absent elements and keeps the rest of the sample. Naming the first one
// without a sample makes a sample of the default analyte and no matrix, and from then on
// interference rows are weighed by predicted signals, as SearchQuery does whenever there is a
// sample.
Outcome<std::string> Context::SetAbsent(const char* absentText) {
  std::vector<std::string> warnings;
  Outcome<std::vector<Element>> absent = ParseAbsentElements(absentText != nullptr ? absentText : "", warnings);
  if (!absent) return absent.Failure();
  if (Sample_ || !absent->empty()) {
    // A copy is changed and checked, so a clash with the matrix leaves the sample in use as it
    // was.
    KeptSample kept = Sample_ ? *Sample_ : KeptSample{};
    if (!Sample_) {
      Outcome<double> concentration = ParseConcentration(kDefaultAnalyte);
      if (concentration) kept.AnalyteUgPerL = *concentration;
    }
    if (std::optional<Error> both = MatrixAndAbsent(kept.Matrix, *absent)) return *both;
    kept.Absent = std::move(*absent);
    Sample_ = std::move(kept);
  }
  // Nothing was named and there was no sample before: none is made, and the document says so.
  if (!Sample_) return SampleDocument(nullptr, warnings);
  const SampleSignal signal = SampleSignalFor(Data_.get(), nullptr);
  return SampleDocument(&signal, warnings);
}

// Gathers the conditions a signal is predicted under from sample, profile and instrument. A matrix
// passed in stands in for the sample's, even when it is empty; a null one means the sample's. Null
// data are allowed and only leave out the atomic weights.
SampleSignal Context::SampleSignalFor(const ElementData* data, const std::vector<MatrixEntry>* matrix) const {
  SampleSignal signal;
  if (Sample_) {
    for (const Element& element : Sample_->Absent) signal.Conditions.Absent.insert(element.Symbol);
  }
  signal.Conditions.Kind = KindInUse();
  if (Sample_) {
    signal.Conditions.AnalyteUgPerL = Sample_->AnalyteUgPerL;
    signal.Conditions.Tune = Sample_->Tune;
    signal.UserBlank = Sample_->UserBlank;
    signal.Data = Sample_->Data;
  }
  if (Profile_) {
    // The profile is laid over the data in use, so this has to come after the sample's own data
    // were set above; the other way round the sample's would replace the profile's. New data are
    // made on each call while a profile is in use.
    signal.Data = std::make_shared<const SignalData>(WithProfile(signal.DataInUse(), *Profile_));
    signal.ProfileName = Profile_->Name;
  }
  // With a sample the analyte was set above. The empty branch only keeps the default from
  // overwriting it.
  if (Sample_) {
  } else if (Outcome<double> analyte = ParseConcentration(kDefaultAnalyte)) {
    signal.Conditions.AnalyteUgPerL = *analyte;
  }
  // Comes after the analyte is settled, because the matrix's concentrations are worked out from
  // it.
  const std::vector<MatrixEntry>* entries = matrix != nullptr ? matrix : (Sample_ ? &Sample_->Matrix : nullptr);
  if (entries != nullptr)
    signal.Conditions.MatrixUgPerL = MatrixConcentrations(*entries, signal.Conditions.AnalyteUgPerL);
  // Standard atomic weights as the elements file gives them.
  std::map<std::string, std::pair<double, double>> sums;
  if (data == nullptr) return signal;
  // Sums mass times abundance and the abundances for each symbol. For chlorine, 34.969 at 75.76 %
  // and 36.966 at 24.24 % sum to about 3545.3 over 100, a weight of about 35.45.
  for (const IsotopeFacts& isotope : data->AllIsotopes()) {
    auto& [massSum, abundanceSum] = sums[isotope.Of.Symbol];
    massSum += isotope.Mass * isotope.AbundancePercent;
    abundanceSum += isotope.AbundancePercent;
  }
  for (const auto& [symbol, sum] : sums) {
    // Divided by the abundances found rather than by 100, so the mean holds even where the file's
    // percentages don't add up to 100. An element whose abundances sum to 0 gets no weight, which
    // also avoids a division by zero.
    if (sum.second > 0.0) signal.AtomicWeights[symbol] = sum.first / sum.second;
  }
  return signal;
}

Outcome<std::string> Context::Isotopes(std::string_view elementText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<Element> element = FindElement(elementText);
  if (!element) return element.Failure();
  const std::vector<IsotopeFacts> isotopes = (*data)->IsotopesOf(*element);
  // Made before the records and the table are kept, so that a failure here leaves those of the
  // last answer in place. The other small answers keep to the same order.
  Outcome<std::string> document = IsotopesOfElementDocument(**data, *element, isotopes);
  if (!document) return document;
  KeepRecords(isotopes);
  KeepTable(IsotopeColumns(), IsotopeListSection(IsotopesOfElementHeading(*element), (*data)->Path(), isotopes));
  return document;
}

Outcome<std::string> Context::Isotope(std::string_view isotopeText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<IsotopeName> name = RequireIsotopeName(isotopeText);
  if (!name) return name.Failure();
  Outcome<IsotopeFacts> isotope = (*data)->IsotopeOf(*name);
  if (!isotope) return isotope.Failure();
  return IsotopeAnswer(*isotope);
}

// Differs from Isotope only in how the nuclide is found; both end in IsotopeAnswer and so give the
// same document, record and table.
Outcome<std::string> Context::MainIsotope(std::string_view elementText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<Element> element = FindElement(elementText);
  if (!element) return element.Failure();
  Outcome<IsotopeFacts> isotope = (*data)->MainIsotopeOf(*element);
  if (!isotope) return isotope.Failure();
  return IsotopeAnswer(*isotope);
}

Outcome<std::string> Context::NominalMass(std::string_view massText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<double> mass = RequireMass(massText, "mass");
  if (!mass) return mass.Failure();
  const std::vector<IsotopeFacts> isotopes = (*data)->IsotopesOfNominalMass(*mass);
  // The heading and the document name the mass slot, while the isotopes above are looked up by the
  // mass as it was typed.
  const int massNumber = ElementList::MassSlotOf(*mass);
  Outcome<std::string> document = IsotopesOfMassDocument(**data, massNumber, isotopes);
  if (!document) return document;
  KeepRecords(isotopes);
  KeepTable(IsotopeColumns(),
            IsotopeListSection(IsotopesOfMassHeading(massText, massNumber), (*data)->Path(), isotopes));
  return document;
}

Outcome<std::string> Context::IsotopeAnswer(const IsotopeFacts& isotope) {
  Outcome<std::string> document = IsotopeDocument(isotope);
  if (!document) return document;
  KeepRecords({isotope});
  KeepTable(IsotopeColumns(), IsotopeRecordSection(isotope));
  return document;
}

// SmallTable_ is looked at first by TableOfLastAnswer and CellsOfLastAnswer, so keeping one hides
// the larger answers without dropping them. An interference or choice answer from before can still
// be drawn by PictureOfLastAnswer.
void Context::KeepTable(std::vector<TableColumn> columns, TableSection section,
                        std::unique_ptr<const std::string> title) {
  // The title sits on the heap so that its text keeps its address when the table is moved; columns
  // built from it, as in Versions, may refer to it.
  SmallTable_ = KeptTable{std::move(title), std::move(columns), {}};
  SmallTable_->Sections.push_back(std::move(section));
}

// Needs no elements file: the element is found by FindElement alone. PeriodicTable does without
// one too.
Outcome<std::string> Context::ElementAnswer(std::string_view elementText) {
  Outcome<Element> element = FindElement(elementText);
  if (!element) return element.Failure();
  Outcome<std::string> document = ElementDocument(*element);
  if (!document) return document;
  KeepTable(ElementColumns(), ElementSection({*element}));
  return document;
}

Outcome<std::string> Context::PeriodicTable() {
  Outcome<std::string> document = PeriodicTableDocument();
  if (!document) return document;
  std::vector<Element> elements;
  for (std::uint16_t number = 1; number <= ElementCount(); ++number) {
    // A number that gives no element is left out of the table rather than ending the answer.
    if (const std::optional<Element> element = ElementOfNumber(number)) elements.push_back(*element);
  }
  KeepTable(ElementColumns(), ElementSection(elements));
  return document;
}

Outcome<std::string> Context::Versions(const FrontEndFacts& facts) {
  Outcome<std::string> document = VersionDocument(facts);
  if (!document) return document;
  auto title = std::make_unique<const std::string>(FrontEndTitle(facts));
  // A statement of its own: within one call the title could be moved away before the columns were
  // built from it, as the order in which arguments are evaluated isn't fixed.
  std::vector<TableColumn> columns = VersionColumns(*title);
  KeepTable(std::move(columns), VersionSection(facts), std::move(title));
  return document;
}

Outcome<std::string> Context::Classes() {
  Outcome<std::string> document = ClassesDocument();
  if (!document) return document;
  KeepTable(ClassColumns(), ClassSection());
  return document;
}

// The part of a query that interferences, choices and corrections share. For the components and
// the interference file alike, the argument goes before the settings file, and that before the
// default. Things worth a warning are added to warnings; only what can't be used is a failure.
Outcome<InterferenceQuery> Context::SearchQuery(const std::optional<std::string>& components,
                                                const std::optional<std::string>& interferenceFile,
                                                double thresholdPercent, double resolution,
                                                std::vector<Finding>& warnings) const {
  InterferenceQuery query;
  if (components) {
    Outcome<ComponentList> list = ParseComponents(*components);
    if (!list) return list.Failure();
    query.Components = list->Choices;
    for (std::string& warning : list->Warnings) warnings.push_back({"", std::nullopt, std::move(warning)});
  } else if (Settings_ && Settings_->Components) {
    query.Components = *Settings_->Components;
  } else {
    // The outcome is used unchecked, so the default text must be one the parser accepts.
    query.Components = ParseComponents(kDefaultComponents)->Choices;
  }
  if (interferenceFile) {
    // An empty path given on purpose means no interference file at all. That differs from giving
    // none, which falls through to the settings or the default.
    if (!interferenceFile->empty()) query.InterferencePath = *interferenceFile;
  } else if (Settings_ && Settings_->NamesFiles) {
    // Settings that name files decide alone: the context's default isn't turned to, whatever path
    // they hold.
    query.InterferencePath = Settings_->InterferencePath;
  } else {
    query.InterferencePath = DefaultInterferenceFile_;
  }
  if (query.InterferencePath) {
    Outcome<Done> readable =
        RequireReadable(*query.InterferencePath, "interference file", platform::kInterferenceFileLimit);
    if (!readable) return readable.Failure();
    // A file without entries is no reason to refuse the question, but the warning tells why no row
    // came from it.
    if (!HoldsInterferenceEntries(*query.InterferencePath)) {
      warnings.push_back({*query.InterferencePath, std::nullopt,
                          "the interference file holds no entry (a line of a mass in u, an abundance in percent and "
                          "a formula): the answer has none of its rows"});
    }
  }
  if (std::optional<Error> refused = CheckNumber(ThresholdRule(), thresholdPercent)) return *refused;
  query.ThresholdPercent = thresholdPercent;
  // 0 and NaN: none.
  if (resolution != 0.0) {
    if (std::optional<Error> refused = CheckNumber(ResolutionRule(), resolution)) return *refused;
    // NaN compares unequal to 0, so it gets past the test above and has to be kept out here.
    if (!std::isnan(resolution)) query.Resolution = resolution;
  }
  // A copy, so what the profile adds below stays in this query and Peaks_ keeps what SetInstrument
  // gave.
  query.Peaks = Peaks_;
  if (Profile_) {
    const Instrument kind = KindInUse();
    // UseProfile refuses such a pair itself, but an instrument named after the profile was set
    // gets this far.
    if (kind != Profile_->Kind) {
      return BadArgument(Profile_->Name + " was measured on a " + InstrumentName(Profile_->Kind) +
                         " instrument; the question is for a " + InstrumentName(kind) + " one");
    }
    // The profile's instrument's peaks where none was set.
    if (!query.Peaks && kind != kDefaultInstrument) {
      Outcome<PeakConstants> constants = DefaultPeakConstants(kind);
      if (!constants) return constants.Failure();
      query.Peaks = PeakModel{*constants, kDefaultTolerancePercent, std::nullopt};
    }
    // What the tune showed beside a peak, unless the instrument was given
    // its abundance sensitivity.
    if (!AbundanceSensitivityGiven_ && (Profile_->AbundanceSensitivityLow || Profile_->AbundanceSensitivityHigh)) {
      // A sensitivity needs a peak model to hold it, so here one is made even for the default
      // instrument, which otherwise goes without.
      if (!query.Peaks) {
        Outcome<PeakConstants> constants = DefaultPeakConstants(kind);
        if (!constants) return constants.Failure();
        query.Peaks = PeakModel{*constants, kDefaultTolerancePercent, std::nullopt};
      }
      PeakConstants& peaks = query.Peaks->Constants;
      // Each side stands alone: a profile that measured only the lower side replaces that one, and
      // the upper keeps the value of the peak constants.
      peaks.AbundanceSensitivityLow = Profile_->AbundanceSensitivityLow.value_or(peaks.AbundanceSensitivityLow);
      peaks.AbundanceSensitivityHigh = Profile_->AbundanceSensitivityHigh.value_or(peaks.AbundanceSensitivityHigh);
    }
  }
  if (Constants_) query.ElectronMass = Constants_->ElectronMass;
  query.Forming = FormingRuleInUse();
  query.EveryCombination = EveryCombination_;
  return query;
}

// Made anew for each query, so a change of sample, profile or templates shows in the next one. The
// signal is asked for without elements, as only its blank is used.
std::shared_ptr<const FormingRule> Context::FormingRuleInUse() const {
  // The blank in use on the context's instrument, a profile's included.
  const SampleSignal signal = SampleSignalFor(nullptr, nullptr);
  const Blank& blank = signal.BlankInUse();
  return std::make_shared<const FormingRule>(Templates_ ? Templates_ : BundledIonTemplates(), blank);
}

// No file means the bundled templates, which a null Templates_ stands for. The combination switch
// changes only together with the templates, so a file that can't be read leaves both as they were.
Outcome<std::string> Context::SetIonTemplates(const char* templateFile, bool everyCombination) {
  std::shared_ptr<const IonTemplates> templates;
  if (templateFile != nullptr && *templateFile != '\0') {
    Outcome<std::shared_ptr<const IonTemplates>> read = ReadIonTemplates(templateFile);
    if (!read) return read.Failure();
    templates = std::move(*read);
  }
  Templates_ = std::move(templates);
  EveryCombination_ = everyCombination;
  return IonTemplatesDocument(Templates_ ? *Templates_ : *BundledIonTemplates(), EveryCombination_);
}

// Adds what interference and correction questions have beyond a choice: the most atoms, the
// charges and the predicted signals. Charges that aren't given leave the query's own defaults.
Outcome<InterferenceQuery> Context::SearchQuery(const InterferenceArguments& arguments,
                                                std::vector<Finding>& warnings) const {
  Outcome<InterferenceQuery> query = SearchQuery(arguments.Components, arguments.InterferenceFile,
                                                 arguments.ThresholdPercent, arguments.Resolution, warnings);
  if (!query) return query;
  if (std::optional<Error> refused = CheckNumber(AtomsRule(), arguments.Atoms)) return *refused;
  query->MaxAtoms = arguments.Atoms;
  if (arguments.Charges) {
    Outcome<Charges> charges = ParseCharges(*arguments.Charges);
    if (!charges) return charges.Failure();
    query->SinglyCharged = charges->Single;
    query->DoublyCharged = charges->Double;
  }
  // With a sample, rows are weighed by their predicted signals, and the
  // matrix's elements join the components.
  if (Sample_ || Profile_) query->Predict = SampleSignalFor(Data_.get(), nullptr);
  // The prediction already has the matrix's concentrations. Joining the elements as well makes the
  // search form ions from them; without it they would only shift the signals.
  if (Sample_) JoinMatrixComponents(Sample_->Matrix, query->Components);
  // Without a sample or a profile there is nothing to sort by, so the wish is dropped instead of
  // refused.
  query->SortByPrediction = arguments.SortByPrediction && query->Predict.has_value();
  return query;
}

// Answers the targets one after another and holds the whole document in memory. WriteInterferences
// gives the same kind of answer piece by piece and on several threads.
Outcome<std::string> Context::Interferences(const InterferenceArguments& arguments) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  std::vector<Finding> warnings;
  Outcome<InterferenceQuery> query = SearchQuery(arguments, warnings);
  if (!query) return query.Failure();

  Outcome<std::vector<Target>> targets = ResolveTargets(**data, arguments.Targets);
  if (!targets) return targets.Failure();
  std::vector<TargetAnswer> answers;
  answers.reserve(targets->size());
  // Made once here for the targets to share, instead of anew for each of them.
  KeepComponentIsotopes(**data, *query);
  // Measured over the whole list of targets before the first is answered, so a question that is
  // too large costs no search and leaves the last answer as it was.
  if (std::optional<Error> over = RefuseOverBudget(**data, *query, *targets, MostRows_, AnswerThreads(Threads_))) {
    return std::move(*over);
  }
  for (const Target& target : *targets) answers.push_back(AnswerTarget(**data, *query, target));
  // Only the search needed them; the kept query would otherwise hold them for as long as the
  // answer is kept.
  query->Isotopes.reset();
  Outcome<std::string> document = InterferencesDocument(**data, *query, answers, warnings);
  if (!document) return document.Failure();
  // Query and answers are moved away here, so the document had to be made first.
  Picture_.Keep(std::move(*query), std::move(answers), PictureSpansWindow_);
  // The table functions look at these before the interference answer, so an old one left standing
  // would be shown in its place.
  Correction_.reset();
  Formula_.reset();
  Explained_.reset();
  SmallTable_.reset();
  LastWarnings_ = std::move(warnings);
  return document;
}

namespace {

// The table form of an answer format; none for JSON and the heads.
std::optional<TableForm> TableFormOf(AnswerFormat format) {
  switch (format) {
    case AnswerFormat::kCsv:
      return TableForm::kCsv;
    case AnswerFormat::kText:
      return TableForm::kText;
    case AnswerFormat::kTable:
      return TableForm::kDocument;
    case AnswerFormat::kJson:
    case AnswerFormat::kHeads:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Workers make the text of each target, take hands the pieces to the sink in order, and the kept
// answer is replaced at the very end. A failure midway can leave part of the text in the sink, but
// never a part in the context.
Outcome<Done> Context::WriteInterferences(const InterferenceArguments& arguments, AnswerFormat format, bool keep,
                                          bool raisedText, const TextSink& sink) {
  // A failure leaves the earlier answer as it was; only an answer written
  // whole takes its place.
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  std::vector<Finding> warnings;
  Outcome<InterferenceQuery> query = SearchQuery(arguments, warnings);
  if (!query) return query.Failure();
  Outcome<std::vector<Target>> targets = ResolveTargets(**data, arguments.Targets);
  if (!targets) return targets.Failure();

  KeepComponentIsotopes(**data, *query);
  // Measured before a piece is written: past its budget, nothing is.
  if (std::optional<Error> over = RefuseOverBudget(**data, *query, *targets, MostRows_, AnswerThreads(Threads_))) {
    return std::move(*over);
  }
  const std::vector<TableColumn> columns = InterferenceColumns(*query);
  InterferencesDocumentStream document(**data, *query, warnings, sink);
  // Without a sink the answer is only kept.
  const bool quiet = !sink;
  const std::optional<TableForm> asked = TableFormOf(format);
  // At most one of tabled and json is true, and without a sink neither is. The text form below is
  // only a filler for a writer that then gets no rows.
  const bool tabled = !quiet && asked.has_value();
  const TableForm form = tabled ? *asked : TableForm::kText;
  const bool json = !quiet && !tabled && format == AnswerFormat::kJson;
  TableFormWriter table(columns, form, sink);
  std::vector<TargetAnswer> kept;

  // Each target answered and written apart from the others, on as many
  // threads as the context was given, and handed on in the targets'
  // order.  A worker's answer and section are made where its last ones
  // stood, unless the answers are kept.
  struct Worker {
    TargetAnswer Answer;
    TableSection Section;
    TextRows Texts;  // the text form's rows
  };
  struct Piece {
    std::string Text;
    std::optional<Error> Problem;  // of the JSON document
    // Filled only when the answers are to be kept; otherwise the worker's answer stays behind and
    // its storage is used again for the next target.
    std::optional<TargetAnswer> Kept;
  };
  const InterferenceQuery& asking = *query;
  // May run on several threads at once, so it writes only to its own piece and worker. What it
  // shares with the others (query, columns, targets, table, document) must bear being used by them
  // all at the same time.
  const auto make = [&](std::size_t i, Worker& worker) {
    Piece piece;
    AnswerTargetInto(**data, asking, (*targets)[i], worker.Answer);
    const TextSink into = SinkInto(piece.Text);
    if (tabled && form == TableForm::kCsv) {
      // Programs' rows need no cells: written straight from the answer.
      AppendInterferenceCsvRows(asking, columns, worker.Answer, piece.Text);
    } else if (tabled && form == TableForm::kText) {
      FillInterferenceTextSection(asking, worker.Answer, raisedText, columns, worker.Section, worker.Texts);
      WriteTextSection(columns, worker.Section, worker.Texts, into);
    } else if (tabled) {
      // A table document is for a renderer, which shows UTF-8.
      FillInterferenceSection(asking, worker.Answer, true, true, worker.Section);
      table.SectionBody(worker.Section, into);
    } else if (json) {
      InterferencesDocumentStream::Piece element = document.TargetPiece(worker.Answer, i);
      piece.Text = std::move(element.Text);
      piece.Problem = std::move(element.Problem);
    }
    // The last use of the answer: it is moved out, and the next target fills the worker's anew.
    if (keep) piece.Kept = std::move(worker.Answer);
    return piece;
  };
  // Returns false when a piece couldn't be put, which is how the failure reaches written. Since
  // pieces arrive in the order of the targets, the kept answers are in that order too. Without a
  // sink nothing is put and only the keeping is done.
  const auto take = [&](Piece piece) {
    bool put = true;
    if (tabled) {
      put = table.PutBody(piece.Text);
    } else if (json) {
      put = document.Put({std::move(piece.Text), std::move(piece.Problem)});
    }
    if (put && piece.Kept) kept.push_back(std::move(*piece.Kept));
    return put;
  };
  bool written = TakeInOrder<Worker, Piece>(targets->size(), AnswerThreads(Threads_), make, take);
  // Only now that the workers are done: they read the isotopes through asking, which is this same
  // query.
  query->Isotopes.reset();
  // The closing part is written only behind a complete body, so a broken answer isn't given a
  // proper end.
  if (written && json) written = document.Finish();
  if (written && tabled) written = table.Finish();
  // Asked before the general failure below, because it says what went wrong and not only that the
  // writing stopped.
  if (std::optional<Error> problem = document.Problem()) return std::move(*problem);
  if (!written) return Error{Status::kFileError, "the answer could not be written whole"};
  if (keep) {
    Picture_.Keep(std::move(*query), std::move(kept), PictureSpansWindow_);
  } else {
    // The answer was written but isn't kept. The former one is dropped all the same, so that a
    // later table or picture can't pass for this question's.
    Picture_ = LastAnswerPicture();
  }
  Correction_.reset();
  Formula_.reset();
  Explained_.reset();
  SmallTable_.reset();
  LastWarnings_ = std::move(warnings);
  return Done{};
}

Outcome<std::string> Context::LastWarnings() const { return WarningsDocument(LastWarnings_); }

// The kept answers are tried from the small table down to the interference answer, and the first
// one found is given. This works because each new answer clears those that stand before it in that
// order; a new kind of answer has to do the same, here and in CellsOfLastAnswer.
Outcome<std::string> Context::TableOfLastAnswer(AnswerFormat format) const {
  const auto* kept = Picture_.KeptInterferences();
  const auto* choice = Picture_.KeptChoice();
  if (kept == nullptr && choice == nullptr && !Correction_ && !Formula_ && !SmallTable_ && !Explained_) {
    return NotFound("no answer to give as a table yet");
  }
  std::string text;
  const TextSink sink = SinkInto(text);
  if (format == AnswerFormat::kHeads) {
    // A kept interference answer isn't enough: a correction or a small table leaves it in place
    // though it is no longer the last one. The elements are needed as well, since the heads are
    // written from them.
    if (kept == nullptr || Correction_ || Formula_ || SmallTable_ || Explained_ || !Data_) {
      return BadArgument("only an interference answer is given without its rows");
    }
    InterferencesDocumentStream heads(*Data_, kept->Query, LastWarnings_, sink);
    heads.LeaveRowsOut();
    bool written = true;
    // Once a target fails the rest are skipped, and the stream's problem is returned below.
    for (const TargetAnswer& answer : kept->Answers) written = written && heads.Target(answer);
    if (written) heads.Finish();
    if (std::optional<Error> problem = heads.Problem()) return std::move(*problem);
    return text;
  }
  // The heads were dealt with above, so only JSON is without a table form here.
  const std::optional<TableForm> form = TableFormOf(format);
  if (!form) return BadArgument("a table is given as CSV, text or a table document, not JSON");
  if (SmallTable_) {
    TableFormWriter table(SmallTable_->Columns, *form, sink);
    for (const TableSection& section : SmallTable_->Sections) table.Section(section);
    table.Finish();
    return text;
  }
  if (Explained_) {
    const std::vector<TableColumn> columns = ExplainColumns();
    TableFormWriter table(columns, *form, sink);
    for (const TableSection& section : ExplainSections(*Explained_)) table.Section(section);
    table.Finish();
    return text;
  }
  if (Formula_) {
    const std::vector<TableColumn> columns = FormulaColumns();
    TableFormWriter table(columns, *form, sink);
    // A table document is for a renderer, which shows UTF-8.
    table.Section(FormulaSection(Formula_->Query, Formula_->Answer, *form == TableForm::kDocument));
    table.Finish();
    return text;
  }
  if (Correction_) {
    const std::vector<TableColumn> columns = CorrectionColumns();
    TableFormWriter table(columns, *form, sink);
    for (const TableSection& section : CorrectionSections(Correction_->Query, Correction_->Answer))
      table.Section(section);
    table.Finish();
    return text;
  }
  if (choice != nullptr) {
    const std::vector<TableColumn> columns = ChoiceColumns();
    TableFormWriter table(columns, *form, sink);
    for (const TableSection& section : ChoiceSections(choice->Query, choice->Answer)) table.Section(section);
    table.Finish();
    return text;
  }
  // Reached only with an interference answer: the first test made sure there is some answer, and
  // the other kinds have returned by now.
  const std::vector<TableColumn> columns = InterferenceColumns(kept->Query);
  TableFormWriter table(columns, *form, sink);
  // A table document is for a renderer, which shows UTF-8.
  for (const TargetAnswer& answer : kept->Answers) {
    table.Section(InterferenceSection(kept->Query, answer, *form == TableForm::kDocument));
  }
  table.Finish();
  return text;
}

// Follows the same order as TableOfLastAnswer. The cells live in Cells_, so the returned view is
// good only until the next call fills them again.
Outcome<const KalvoAnalysisTableCells*> Context::CellsOfLastAnswer() {
  if (SmallTable_) {
    Cells_.Start(SmallTable_->Columns);
    for (const TableSection& section : SmallTable_->Sections) Cells_.Add(section);
    return &Cells_.View();
  }
  if (Explained_) {
    Cells_.Start(ExplainColumns());
    for (const TableSection& section : ExplainSections(*Explained_)) Cells_.Add(section);
    return &Cells_.View();
  }
  if (Formula_) {
    Cells_.Start(FormulaColumns());
    // The last argument asks for the UTF-8 spelling, as the table document does; the interference
    // sections below ask for it too.
    Cells_.Add(FormulaSection(Formula_->Query, Formula_->Answer, true));
    return &Cells_.View();
  }
  if (Correction_) {
    Cells_.Start(CorrectionColumns());
    for (const TableSection& section : CorrectionSections(Correction_->Query, Correction_->Answer)) Cells_.Add(section);
    return &Cells_.View();
  }
  if (const auto* choice = Picture_.KeptChoice()) {
    Cells_.Start(ChoiceColumns());
    for (const TableSection& section : ChoiceSections(choice->Query, choice->Answer)) Cells_.Add(section);
    return &Cells_.View();
  }
  const auto* kept = Picture_.KeptInterferences();
  if (kept == nullptr) return NotFound("no answer to give as a table yet");
  Cells_.Start(InterferenceColumns(kept->Query));
  for (const TargetAnswer& answer : kept->Answers) Cells_.Add(InterferenceSection(kept->Query, answer, true));
  return &Cells_.View();
}

Outcome<std::string> Context::Choose(const ChooseArguments& arguments) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<Element> element = FindElement(arguments.Element);
  if (!element) return element.Failure();
  // SearchQuery takes 0 and NaN as no resolution, which a choice can't do without, so they are
  // refused here first.
  if (arguments.Resolution == 0.0 || std::isnan(arguments.Resolution)) {
    return BadArgument("choosing an isotope needs the instrument's resolving power, a number above 0");
  }
  if (std::optional<Error> refused = CheckNumber(ResolutionRule(), arguments.Resolution)) return *refused;
  std::vector<Finding> warnings;
  // The shorter form of SearchQuery, which sets no prediction; it is added below, once the matrix
  // to use is known.
  Outcome<InterferenceQuery> search = SearchQuery(arguments.Plasma, arguments.InterferenceFile,
                                                  arguments.ThresholdPercent, arguments.Resolution, warnings);
  if (!search) return search.Failure();
  std::vector<std::string> matrixWarnings;
  Outcome<std::vector<MatrixEntry>> matrix = ParseSampleMatrix(arguments.Matrix, matrixWarnings);
  if (!matrix) return matrix.Failure();
  if (Outcome<Done> amounts = RequireMatrixAmounts(*matrix); !amounts) return amounts.Failure();
  // A matrix of the question's own stands in for the sample's.
  if (arguments.Matrix.empty() && Sample_) *matrix = Sample_->Matrix;
  Outcome<std::vector<FormationFactor>> formation = ParseFormation(arguments.Formation, matrixWarnings);
  if (!formation) return formation.Failure();
  for (std::string& warning : matrixWarnings) warnings.push_back({"", std::nullopt, std::move(warning)});

  ChooseQuery query{std::move(*search), std::move(*matrix), std::move(*formation)};
  // From here on the query's own matrix is read, as the local one has been moved from. Its
  // elements join the components so that the search finds their ions.
  JoinMatrixComponents(query.Matrix, query.Search.Components);
  // Passes the question's matrix, which goes before the sample's. The analyte, tune, blank and
  // absent elements still come from the sample where there is one.
  query.Search.Predict = SampleSignalFor(*data, &query.Matrix);
  // Laid over the finished prediction. A class named twice keeps its last factor.
  for (const FormationFactor& factor : query.Formation)
    query.Search.Predict->Conditions.ClassFactors[factor.Class] = factor.Factor;
  Outcome<ChooseAnswer> answer = AnswerChoose(**data, query, *element);
  if (!answer) return answer.Failure();
  Outcome<std::string> document = ChoiceDocument(**data, query, *answer, warnings);
  if (!document) return document.Failure();
  Picture_.Keep(std::move(query), std::move(*answer), PictureSpansWindow_);
  Correction_.reset();
  Formula_.reset();
  Explained_.reset();
  SmallTable_.reset();
  LastWarnings_ = std::move(warnings);
  return document;
}

// Returns an error only when it refuses, and then leaves the chain as it was. 0 brings back the
// default; a negative number or one above kMostChain is refused.
std::optional<Error> Context::SetCorrectionChain(int maxChain) {
  if (maxChain < 0 || maxChain > kMostChain) {
    return BadArgument("max chain: the most monitor masses of a chain, a whole number from 1 to " +
                       std::to_string(kMostChain) + " (0 for the default " + std::to_string(kDefaultMaxChain) +
                       "), not " + std::to_string(maxChain));
  }
  CorrectionChain_ = maxChain == 0 ? kDefaultMaxChain : maxChain;
  return std::nullopt;
}

Outcome<std::string> Context::Correct(const CorrectArguments& arguments) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  std::vector<Finding> warnings;
  InterferenceArguments searchArguments;
  searchArguments.Components = arguments.Components;
  searchArguments.InterferenceFile = arguments.InterferenceFile;
  searchArguments.ThresholdPercent = arguments.ThresholdPercent;
  searchArguments.Resolution = arguments.Resolution;
  // 0 stands for the corrections' own default, put in here so that the rule for atoms in
  // SearchQuery checks the number really used.
  searchArguments.Atoms = arguments.Atoms != 0 ? arguments.Atoms : kDefaultCorrectionAtoms;
  searchArguments.Charges = arguments.Charges;
  Outcome<InterferenceQuery> search = SearchQuery(searchArguments, warnings);
  if (!search) return search.Failure();
  CorrectionQuery query;
  query.Search = std::move(*search);
  for (const ComponentChoice& component : query.Search.Components) {
    // Picked from the components after the matrix joined them, so a plasma atom that came in with
    // the matrix counts as well.
    if (IsPlasmaAtom(component.Of.Number)) query.Plasma.push_back(component.Of.Symbol);
  }
  std::vector<std::string> listWarnings;
  Outcome<std::vector<Element>> absent = ParseAbsentElements(arguments.Absent, listWarnings);
  if (!absent) return absent.Failure();
  query.Absent = std::move(*absent);
  // The sample's absent elements are added to the question's and don't replace them. With Cl named
  // in the question and Cl and Br in the sample, the query gets Cl and Br.
  if (Sample_) {
    for (const Element& element : Sample_->Absent) {
      const bool named = std::any_of(query.Absent.begin(), query.Absent.end(),
                                     [&](const Element& other) { return other.Number == element.Number; });
      if (!named) query.Absent.push_back(element);
    }
  }
  Outcome<std::vector<MeasuredRatio>> ratios = ParseRatios(arguments.Ratios, listWarnings);
  if (!ratios) return ratios.Failure();
  query.Ratios = std::move(*ratios);
  Outcome<std::vector<std::pair<Family, HalfMass>>> monitors = ParseMonitors(arguments.Monitors, listWarnings);
  if (!monitors) return monitors.Failure();
  query.Monitors = std::move(*monitors);
  Outcome<std::map<HalfMass, double>> counts = ParseCounts(arguments.Counts, listWarnings);
  if (!counts) return counts.Failure();
  query.Counts = std::move(*counts);
  // The parsers give plain texts; they are turned into findings without a file so that they stand
  // in one list with the search's warnings.
  for (std::string& warning : listWarnings) warnings.push_back({"", std::nullopt, std::move(warning)});
  // Taken from the search, where the default was filled in and the number checked, and not from
  // the arguments.
  query.Atoms = query.Search.MaxAtoms;
  query.MaxChain = CorrectionChain_;
  query.WindowBudget = WindowBudgetFor(CorrectionChain_);
  // Weighed by the signals of the context's sample, or of the default one
  // (the analyte at its default concentration, no matrix), on the
  // context's instrument; the matrix's elements join the components.
  if (!query.Search.Predict) query.Search.Predict = SampleSignalFor(*data, nullptr);
  // The components' isotopes made once for the many windows a chain
  // searches, and dropped before the query is kept.
  KeepComponentIsotopes(**data, query.Search);
  Outcome<CorrectionAnswer> answer = AnswerCorrections(**data, query, arguments.Target);
  // Before the failure test, so the isotopes are gone from the query on both ways out.
  query.Search.Isotopes.reset();
  if (!answer) return answer.Failure();
  Outcome<std::string> document = CorrectionDocument(**data, query, *answer, warnings);
  if (!document) return document.Failure();
  // Kept for its table: the answer's measured ratios point into the query,
  // whose vectors keep their elements where they are when moved.
  Correction_ = KeptCorrection{std::move(query), std::move(*answer)};
  // These stand before a correction in the table functions and have to go. Picture_ stays, so an
  // earlier interference or choice answer can still be drawn.
  Formula_.reset();
  Explained_.reset();
  SmallTable_.reset();
  return document;
}

// An explain answer has a picture of its own and goes first. The other pictures come from
// Picture_, which has none until an interference or choice answer was kept.
Outcome<std::string> Context::PictureOfLastAnswer() const {
  if (Explained_) return ExplainPicture(*Explained_);
  std::optional<std::string> svg = Picture_.Svg();
  if (!svg) return NotFound("no interference or choice answer to draw yet");
  return std::move(*svg);
}

Outcome<std::string> Context::CheckFiles(const std::vector<std::string>& paths, FileKind kind) {
  // An enum can hold a number that is none of its names, for instance one cast from an integer, so
  // the kind is checked before a file is opened.
  if (kind != FileKind::kGuess && kind != FileKind::kElements && kind != FileKind::kInterference &&
      kind != FileKind::kSettings) {
    return BadArgument("unknown kind of file to check: " + std::to_string(static_cast<int>(kind)));
  }
  std::vector<FileFindings> files;
  for (const std::string& path : paths) {
    Outcome<FileFindings> findings = CheckOneFile(path, kind);
    // One failed check ends the call without a document, and the findings of the files before it
    // are dropped.
    if (!findings) return findings.Failure();
    files.push_back(std::move(*findings));
  }
  Outcome<std::string> document = CheckDocument(files);
  if (!document) return document;
  KeepTable(CheckColumns(), CheckSection(files));
  return document;
}

Outcome<std::string> Context::CalculateFormula(std::string_view text, double thresholdPercent) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  if (std::optional<Error> refused = CheckNumber(ThresholdRule(), thresholdPercent)) return *refused;
  const ElementData& elements = **data;
  // Lets the reader of the text ask whether a nuclide is in the elements file, so how a formula is
  // read can depend on the file in use. A number that is no element's counts as not known.
  const IsotopeKnown known = [&](int atomicNumber, int massNumber) {
    const std::optional<Element> element = ElementOfNumber(static_cast<std::uint16_t>(atomicNumber));
    return element && elements.IsotopeOf(IsotopeName{massNumber, *element}).Ok();
  };
  Outcome<WrittenFormula> formula = ReadFormulaText(text, known);
  if (!formula) return formula.Failure();
  // The query owns a copy of the text, because it is kept after the call and a view could outlive
  // the caller's string.
  FormulaQuery query{std::string(text), std::move(*formula), thresholdPercent, std::nullopt};
  if (Constants_) query.ElectronMass = Constants_->ElectronMass;
  Outcome<FormulaAnswer> answer = AnswerFormula(elements, query);
  if (!answer) return answer.Failure();
  Outcome<std::string> document = FormulaDocument(elements.Path(), query, *answer);
  if (!document) return document.Failure();
  // A formula answer takes the place of the last answer's table.
  LastWarnings_.clear();
  // Unlike the small tables, a formula also drops the kept picture answer, so there is nothing
  // left to draw after it.
  Picture_ = LastAnswerPicture();
  Correction_.reset();
  SmallTable_.reset();
  Formula_ = KeptFormula{std::move(query), std::move(*answer)};
  Explained_.reset();
  return document;
}

namespace {

// Indexed by role, so the order has to follow the measurement role constants. A role added without
// a name would leave a null pointer here, which the string joining below can't take.
constexpr const char* kRoleNames[kMeasuredRoles] = {"sample", "blank", "standard", "tune"};

}  // namespace

// Keeps one measurement for each role, for Calibrate and Explain to use. Null or empty text
// forgets the role's; a text that can't be read leaves the former one.
Outcome<std::string> Context::ReadMeasurement(int role, std::string_view name, const char* text, std::size_t size) {
  if (role < 0 || role >= kMeasuredRoles) return BadArgument("unknown measurement role " + std::to_string(role));
  if (text == nullptr || size == 0) {
    Measured_[role].reset();
    // Written by hand without escaping, which holds as long as the role names are plain words.
    return std::string("{\"role\": \"") + kRoleNames[role] + "\", \"forgotten\": true}\n";
  }
  Outcome<Measurement> read = kalvo::analysis::ReadMeasurement(name, std::string_view(text, size));
  if (!read) return read.Failure();
  Outcome<std::string> document = MeasurementDocument(*read, kRoleNames[role]);
  if (!document) return document.Failure();
  // After the document, so that a measurement is kept only when the caller is also told of it.
  Measured_[role] = std::move(*read);
  return document;
}

// Only a null text forgets the values. An empty one is still handed to the reader, unlike in
// ReadMeasurement.
Outcome<Done> Context::SetReferenceValues(std::string_view name, const char* text, std::size_t size) {
  if (text == nullptr) {
    References_.reset();
    return Done{};
  }
  Outcome<std::vector<ReferenceValue>> values = ReadReferenceValues(name, std::string_view(text, size));
  if (!values) return values.Failure();
  References_ = std::move(*values);
  return Done{};
}

Outcome<std::string> Context::Explain(const ExplainArguments& arguments) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  // Must live until the answer is made: the setting below holds pointers to its data and its
  // blank.
  const SampleSignal signal = SampleSignalFor(*data, nullptr);
  ColumnSetting setting;
  setting.Data = &signal.DataInUse();
  setting.Conditions = signal.Conditions;
  setting.PlasmaBlank = &signal.BlankInUse();
  setting.AtomicWeights = signal.AtomicWeights;
  setting.Elements = *data;
  ExplainQuestion question;
  // Points into Measured_ without a copy. A role that was never read is null, and it is left to
  // the function called below to say which ones it needs.
  question.Sample = Measured_[KALVO_ANALYSIS_MEASURED_SAMPLE] ? &*Measured_[KALVO_ANALYSIS_MEASURED_SAMPLE] : nullptr;
  question.Blank = Measured_[KALVO_ANALYSIS_MEASURED_BLANK] ? &*Measured_[KALVO_ANALYSIS_MEASURED_BLANK] : nullptr;
  question.Standard =
      Measured_[KALVO_ANALYSIS_MEASURED_STANDARD] ? &*Measured_[KALVO_ANALYSIS_MEASURED_STANDARD] : nullptr;
  question.Candidates = arguments.Candidates;
  question.BlankTime = arguments.BlankTime;
  question.SignalTime = arguments.SignalTime;
  question.StandardMaterial = arguments.StandardMaterial;
  question.References = References_ ? &*References_ : nullptr;
  question.InternalStandard = arguments.InternalStandard;
  // Qualified because this member has the same name as the free function.
  Outcome<ExplainAnswer> answer = kalvo::analysis::Explain(question, setting);
  if (!answer) return answer.Failure();
  // Set in the answer itself, as it is kept for tables and pictures after the signal is gone.
  answer->Profile = signal.ProfileName;
  Outcome<std::string> document = ExplainDocument(*answer, signal.ProfileName);
  if (!document) return document.Failure();
  // An explain answer takes the place of the last answer's table and
  // picture.
  LastWarnings_.clear();
  // PictureOfLastAnswer and the table functions now find only the explain answer.
  Picture_ = LastAnswerPicture();
  Correction_.reset();
  Formula_.reset();
  SmallTable_.reset();
  Explained_ = std::move(*answer);
  return document;
}

}  // namespace kalvo::analysis
