// The analysis library's C interface: each function turns the handle into
// the context, runs one call behind the core's exception barrier and keeps
// the answer or the message on the context.
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/analysis_context.hpp"
#include "analysis/documents/answer_documents.hpp"
#include "analysis/documents/defaults_document.hpp"
#include "analysis/interferences/number_rules.hpp"
#include "analysis/names/argument_text.hpp"
#include "analysis/names/charges.hpp"
#include "common/c_barrier.hpp"
#include "common/utf8_encoding.hpp"
#include "kalvo_analysis.h"

static_assert(KALVO_ANALYSIS_MOST_ATOMS == kalvo::analysis::kMostAtoms);
static_assert(KALVO_ANALYSIS_DEFAULT_ATOMS == kalvo::analysis::kDefaultAtoms);
static_assert(KALVO_ANALYSIS_DEFAULT_THRESHOLD == kalvo::analysis::kDefaultThresholdPercent);
static_assert(std::string_view(KALVO_ANALYSIS_DEFAULT_COMPONENTS) == kalvo::analysis::kDefaultComponents);
static_assert(std::string_view(KALVO_ANALYSIS_DEFAULT_CHARGES) == kalvo::analysis::kDefaultCharges);
static_assert(KALVO_ANALYSIS_DEFAULT_MAX_CHAIN == kalvo::analysis::kDefaultMaxChain);
static_assert(KALVO_ANALYSIS_MOST_CHAIN == kalvo::analysis::kMostChain);
static_assert(KALVO_ANALYSIS_MEASURED_MOST_BYTES == kalvo::analysis::kMostMeasurementBytes);
static_assert(KALVO_ANALYSIS_MEASURED_MOST_ROWS == kalvo::analysis::kMostRows);
static_assert(KALVO_ANALYSIS_MEASURED_MOST_COLUMNS == kalvo::analysis::kMostColumns);
static_assert(KALVO_ANALYSIS_MEASURED_MOST_POINTS == kalvo::analysis::kMostPoints);
static_assert(KALVO_ANALYSIS_MEASURED_MOST_PREAMBLE == kalvo::analysis::kMostPreambleLines);
static_assert(KALVO_ANALYSIS_MEASURED_MOST_LINE_BYTES == kalvo::analysis::kMostLineBytes);
static_assert(KALVO_ANALYSIS_MEASURED_TUNE + 1 == kalvo::analysis::kMeasuredRoles);
static_assert(KALVO_ANALYSIS_WINDOWS_PER_CHAIN_MASS == kalvo::analysis::kWindowsPerChainMass);

struct KalvoAnalysis {
  kalvo::analysis::Context Context;
};

using kalvo::Outcome;
using kalvo::Status;
using kalvo::analysis::Context;

namespace {

// The names KalvoAnalysisHasFeature answers 1 for, kept for bindings that
// ask them; none is added (a binding checks KalvoAnalysisVersion).
constexpr const char* kFeatures[] = {
    "isotopes",      "interferences", "isobars", "notation",    "classes",      "many-targets",     "check",
    "settings",      "choose",        "picture", "atoms",       "charges",      "isotopologues",    "instrument",
    "tables",        "corrections",   "sample",  "table-cells", "choice-table", "correction-table", "defaults",
    "typed-numbers", "row-budget",    "formula", "measured",    "profile"};

int32_t Code(Status status) { return static_cast<int32_t>(status); }

// A refusal's message as the context keeps it: UTF-8, though it quotes what
// a caller or a file gave in any bytes.
void KeepMessage(Context& context, std::string_view message) {
  context.LastError.clear();
  kalvo::AppendEscapedUtf8(context.LastError, message);
}

// Keeps a call's answer as the document handed out, or its error as the
// last message.  A refusal is no answer: the last answer, its table,
// picture and records stay as they were.
int32_t Answer(Context& context, Outcome<std::string> outcome, const char** json) {
  if (!outcome) {
    KeepMessage(context, outcome.Failure().Message);
    if (json != nullptr) *json = nullptr;
    return Code(outcome.Failure().Code);
  }
  context.LastError.clear();
  context.Document = std::move(*outcome);
  if (json != nullptr) *json = context.Document.c_str();
  return Code(Status::kOk);
}

int32_t MissingText(Context& context, const char* what, const char** json) {
  return Answer(context, kalvo::BadArgument(std::string("no ") + what + " given"), json);
}

// An interference question as the C interface takes it.
struct InterferenceQuestion {
  const char* const* Targets;
  size_t TargetCount;
  const char* Components;
  const char* InterferenceFile;
  double ThresholdPercent;
  double Resolution;
  int32_t Atoms;
  const char* Charges;
};

// The question's arguments, or the name of a text it lacks.
std::variant<kalvo::analysis::InterferenceArguments, const char*> ArgumentsOf(const InterferenceQuestion& question) {
  kalvo::analysis::InterferenceArguments arguments;
  if (question.TargetCount > 0 && question.Targets == nullptr) return "targets";
  for (size_t i = 0; i < question.TargetCount; ++i) {
    if (question.Targets[i] == nullptr) return "target";
    arguments.Targets.emplace_back(question.Targets[i]);
  }
  if (question.Components != nullptr) arguments.Components = question.Components;
  if (question.InterferenceFile != nullptr) arguments.InterferenceFile = question.InterferenceFile;
  arguments.ThresholdPercent = question.ThresholdPercent;
  arguments.Resolution = question.Resolution;
  arguments.Atoms = question.Atoms;
  if (question.Charges != nullptr) arguments.Charges = question.Charges;
  return arguments;
}

// Runs `body` on the context behind the barrier; running out of memory
// leaves the status that says so.
template <class Body>
int32_t OnContext(KalvoAnalysis* handle, const char** json, Body&& body) noexcept {
  if (json != nullptr) *json = nullptr;
  if (handle == nullptr) return Code(Status::kBadArgument);
  Context& context = handle->Context;
  const int32_t status = kalvo::Guarded<int32_t>(-1, [&] { return body(context); });
  if (status != -1) return status;
  // What the barrier caught is a failed allocation, which may have left an
  // answer half kept: all of them are forgotten.  The message is short
  // enough for the string's own room, and the barrier guards it all the
  // same.
  kalvo::GuardedVoid([&] {
    context.ForgetAnswers();
    context.LastError = "out of memory";
  });
  return Code(Status::kOutOfMemory);
}

}  // namespace

extern "C" {

KALVO_ANALYSIS_EXPORT const char* KALVO_ANALYSIS_CALL KalvoAnalysisVersion(void) { return KALVO_ANALYSIS_VERSION; }

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisHasFeature(const char* name) {
  if (name == nullptr) return 0;
  for (const char* feature : kFeatures) {
    if (std::string_view(feature) == name) return 1;
  }
  return 0;
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisVersions(KalvoAnalysis* context, const char* front_end,
                                                                        const char* front_end_version,
                                                                        const char* data_folder, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    kalvo::analysis::FrontEndFacts facts;
    if (front_end != nullptr) facts.Name = front_end;
    if (front_end_version != nullptr) facts.Version = front_end_version;
    if (data_folder != nullptr) facts.DataFolder = data_folder;
    return Answer(c, c.Versions(facts), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCreate(KalvoAnalysis** context) {
  if (context == nullptr) return Code(Status::kBadArgument);
  *context = kalvo::Guarded<KalvoAnalysis*>(nullptr, [] { return std::make_unique<KalvoAnalysis>().release(); });
  return *context != nullptr ? Code(Status::kOk) : Code(Status::kOutOfMemory);
}

KALVO_ANALYSIS_EXPORT void KALVO_ANALYSIS_CALL KalvoAnalysisDestroy(KalvoAnalysis* context) {
  kalvo::GuardedVoid([context] { std::unique_ptr<KalvoAnalysis> owned(context); });
}

KALVO_ANALYSIS_EXPORT const char* KALVO_ANALYSIS_CALL KalvoAnalysisLastError(const KalvoAnalysis* context) {
  return context == nullptr ? "" : context->Context.LastError.c_str();
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisDefaults(KalvoAnalysis* context, const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, kalvo::analysis::DefaultsDocument(), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadNumber(KalvoAnalysis* context, const char* name,
                                                                          const char* text, double* value) {
  if (value != nullptr) *value = std::nan("");
  return OnContext(context, nullptr, [&](Context& c) {
    // A number read changes nothing on the context: its answers stay.
    const auto refuse = [&](std::string message) {
      KeepMessage(c, message);
      return Code(Status::kBadArgument);
    };
    if (value == nullptr) return refuse("no value given");
    if (name == nullptr) return refuse("no name given");
    if (text == nullptr) return refuse("no number given");
    const kalvo::analysis::NumberRule* rule = kalvo::analysis::NumberRuleNamed(name);
    if (rule == nullptr) return refuse("no number is named " + kalvo::analysis::Quoted(name));
    Outcome<double> read = kalvo::analysis::ReadTypedNumber(*rule, text);
    if (!read) return refuse(read.Failure().Message);
    *value = *read;
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisUseSettingsFile(KalvoAnalysis* context, const char* path,
                                                                               const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, c.UseSettingsFile(path), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetDefaultInterferenceFile(KalvoAnalysis* context,
                                                                                          const char* path) {
  return OnContext(context, nullptr, [&](Context& c) {
    c.SetDefaultInterferenceFile(path);
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetCorrectionChain(KalvoAnalysis* context,
                                                                                  int32_t max_chain) {
  return OnContext(context, nullptr, [&](Context& c) {
    if (std::optional<kalvo::Error> refused = c.SetCorrectionChain(max_chain)) {
      c.LastError = refused->Message;
      return Code(refused->Code);
    }
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetThreads(KalvoAnalysis* context, int32_t threads) {
  return OnContext(context, nullptr, [&](Context& c) {
    if (threads < 0) {
      c.LastError = "the threads are a whole number of 0 or more, not " + std::to_string(threads);
      return Code(Status::kBadArgument);
    }
    c.SetThreads(static_cast<unsigned>(threads));
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetRowBudget(KalvoAnalysis* context, size_t rows) {
  return OnContext(context, nullptr, [&](Context& c) {
    c.SetRowBudget(rows);
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetSample(KalvoAnalysis* context, const char* matrix,
                                                                         const char* analyte, const char* tune,
                                                                         const char* blank_file,
                                                                         const char* signal_data, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return Answer(c, c.SetSample(matrix, analyte, tune, blank_file, signal_data), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCalibrate(KalvoAnalysis* context,
                                                                         const char* tune_values, size_t size,
                                                                         const char** json) {
  return OnContext(context, json, [&](Context& c) {
    if (tune_values == nullptr) return MissingText(c, "tune values", json);
    return Answer(c, c.Calibrate(std::string_view(tune_values, size)), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisUseProfile(KalvoAnalysis* context, const char* name,
                                                                          const char* text, size_t size) {
  return OnContext(context, nullptr, [&](Context& c) {
    const Outcome<kalvo::Done> used = c.UseProfile(name, text, size);
    if (!used) {
      KeepMessage(c, used.Failure().Message);
      return Code(used.Failure().Code);
    }
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetAbsent(KalvoAnalysis* context, const char* absent,
                                                                         const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, c.SetAbsent(absent), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetInstrument(KalvoAnalysis* context,
                                                                             const char* instrument,
                                                                             double tolerance_percent,
                                                                             const char* abundance_sensitivity,
                                                                             const char* peak_file, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return Answer(c, c.SetInstrument(instrument, tolerance_percent, abundance_sensitivity, peak_file), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetIonTemplates(KalvoAnalysis* context,
                                                                               const char* template_file,
                                                                               int32_t every_combination,
                                                                               const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return Answer(c, c.SetIonTemplates(template_file, every_combination != 0), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetPictureWindow(KalvoAnalysis* context,
                                                                                int32_t whole_window) {
  return OnContext(context, nullptr, [&](Context& c) {
    c.SetPictureSpansWindow(whole_window != 0);
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadConstants(KalvoAnalysis* context, const char* path,
                                                                             const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, c.ReadConstants(path), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadElements(KalvoAnalysis* context, const char* path,
                                                                            const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, c.ReadElements(path), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisElement(KalvoAnalysis* context, const char* element,
                                                                       const char** json) {
  return OnContext(context, json, [&](Context& c) {
    if (element == nullptr) return MissingText(c, "element", json);
    return Answer(c, c.ElementAnswer(element), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisPeriodicTable(KalvoAnalysis* context,
                                                                             const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, c.PeriodicTable(), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisClasses(KalvoAnalysis* context, const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, c.Classes(), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisIsotopes(KalvoAnalysis* context, const char* element,
                                                                        const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return element == nullptr ? MissingText(c, "element", json) : Answer(c, c.Isotopes(element), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisIsotope(KalvoAnalysis* context, const char* isotope,
                                                                       const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return isotope == nullptr ? MissingText(c, "isotope", json) : Answer(c, c.Isotope(isotope), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisMainIsotope(KalvoAnalysis* context, const char* element,
                                                                           const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return element == nullptr ? MissingText(c, "element", json) : Answer(c, c.MainIsotope(element), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisNominalMass(KalvoAnalysis* context, const char* mass,
                                                                           const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return mass == nullptr ? MissingText(c, "mass", json) : Answer(c, c.NominalMass(mass), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL
KalvoAnalysisIsotopeRecords(const KalvoAnalysis* context, const KalvoAnalysisIsotopeRecord** records, size_t* count) {
  if (context == nullptr || records == nullptr || count == nullptr) return Code(Status::kBadArgument);
  const std::vector<KalvoAnalysisIsotopeRecord>& kept = context->Context.IsotopeRecords();
  *records = kept.empty() ? nullptr : kept.data();
  *count = kept.size();
  return Code(Status::kOk);
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL
KalvoAnalysisInterferenceSearch(KalvoAnalysis* context, const char* const* targets, size_t target_count,
                                const char* components, const char* interference_file, double threshold_percent,
                                double resolution, int32_t atoms, const char* charges, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    auto arguments = ArgumentsOf(
        {targets, target_count, components, interference_file, threshold_percent, resolution, atoms, charges});
    if (const auto* missing = std::get_if<const char*>(&arguments)) return MissingText(c, *missing, json);
    return Answer(c, c.Interferences(std::get<kalvo::analysis::InterferenceArguments>(arguments)), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisInterferences(
    KalvoAnalysis* context, const char* const* targets, size_t target_count, const char* components,
    const char* interference_file, double threshold_percent, double resolution, const char** json) {
  return KalvoAnalysisInterferenceSearch(context, targets, target_count, components, interference_file,
                                         threshold_percent, resolution, KALVO_ANALYSIS_DEFAULT_ATOMS, nullptr, json);
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisWriteInterferences(
    KalvoAnalysis* context, const char* const* targets, size_t target_count, const char* components,
    const char* interference_file, double threshold_percent, double resolution, int32_t atoms, const char* charges,
    int32_t format, int32_t flags, KalvoAnalysisWrite write, void* user) {
  return OnContext(context, nullptr, [&](Context& c) {
    constexpr int32_t kKnownFlags =
        KALVO_ANALYSIS_KEEP_ANSWER | KALVO_ANALYSIS_SORT_PREDICTED | KALVO_ANALYSIS_RAISED_TEXT;
    if ((flags & ~kKnownFlags) != 0) {
      // A bit of a later version is refused, not taken for nothing.
      return Answer(c, kalvo::BadArgument("unknown flags " + std::to_string(flags & ~kKnownFlags)), nullptr);
    }
    const bool keep = (flags & KALVO_ANALYSIS_KEEP_ANSWER) != 0;
    if (write == nullptr && !keep) return MissingText(c, "writer", nullptr);
    if (format < KALVO_ANALYSIS_FORMAT_JSON || format > KALVO_ANALYSIS_FORMAT_TABLE) {
      return Answer(c, kalvo::BadArgument("unknown answer format " + std::to_string(format)), nullptr);
    }
    auto question = ArgumentsOf(
        {targets, target_count, components, interference_file, threshold_percent, resolution, atoms, charges});
    if (const auto* missing = std::get_if<const char*>(&question)) return MissingText(c, *missing, nullptr);
    auto& arguments = std::get<kalvo::analysis::InterferenceArguments>(question);
    arguments.SortByPrediction = (flags & KALVO_ANALYSIS_SORT_PREDICTED) != 0;
    kalvo::analysis::TextSink sink;  // none: the answer is only kept
    if (write != nullptr) {
      sink = [&](std::string_view piece) { return write(user, piece.data(), piece.size()) == 0; };
    }
    Outcome<kalvo::Done> written = c.WriteInterferences(arguments, static_cast<kalvo::analysis::AnswerFormat>(format),
                                                        keep, (flags & KALVO_ANALYSIS_RAISED_TEXT) != 0, sink);
    if (!written) return Answer(c, written.Failure(), nullptr);
    c.LastError.clear();
    c.Document.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisTable(KalvoAnalysis* context, int32_t format,
                                                                     const char** text) {
  return OnContext(context, text, [&](Context& c) {
    if (format < KALVO_ANALYSIS_FORMAT_CSV || format > KALVO_ANALYSIS_FORMAT_HEADS) {
      return Answer(c, kalvo::BadArgument("a table is given as CSV, text, a table document or heads"), text);
    }
    return Answer(c, c.TableOfLastAnswer(static_cast<kalvo::analysis::AnswerFormat>(format)), text);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisTableRecords(KalvoAnalysis* context,
                                                                            const KalvoAnalysisTableCells** cells) {
  return OnContext(context, nullptr, [&](Context& c) {
    if (cells == nullptr) return MissingText(c, "cells", nullptr);
    *cells = nullptr;
    Outcome<const KalvoAnalysisTableCells*> made = c.CellsOfLastAnswer();
    if (!made) return Answer(c, made.Failure(), nullptr);
    *cells = *made;
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisWarnings(KalvoAnalysis* context, const char** json) {
  return OnContext(context, json, [&](Context& c) { return Answer(c, c.LastWarnings(), json); });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisChoose(
    KalvoAnalysis* context, const char* element, const char* plasma, const char* matrix, const char* formation,
    const char* interference_file, double threshold_percent, double resolution, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    if (element == nullptr) return MissingText(c, "element", json);
    kalvo::analysis::ChooseArguments arguments;
    arguments.Element = element;
    if (plasma != nullptr) arguments.Plasma = plasma;
    if (matrix != nullptr) arguments.Matrix = matrix;
    if (formation != nullptr) arguments.Formation = formation;
    if (interference_file != nullptr) arguments.InterferenceFile = interference_file;
    arguments.ThresholdPercent = threshold_percent;
    arguments.Resolution = resolution;
    return Answer(c, c.Choose(arguments), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCorrect(
    KalvoAnalysis* context, const char* target, const char* components, const char* absent, const char* ratios,
    const char* monitors, const char* counts, const char* interference_file, double threshold_percent,
    double resolution, int32_t atoms, const char* charges, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    if (target == nullptr) return MissingText(c, "target", json);
    kalvo::analysis::CorrectArguments arguments;
    arguments.Target = target;
    if (components != nullptr) arguments.Components = components;
    if (absent != nullptr) arguments.Absent = absent;
    if (ratios != nullptr) arguments.Ratios = ratios;
    if (monitors != nullptr) arguments.Monitors = monitors;
    if (counts != nullptr) arguments.Counts = counts;
    if (interference_file != nullptr) arguments.InterferenceFile = interference_file;
    arguments.ThresholdPercent = threshold_percent;
    arguments.Resolution = resolution;
    arguments.Atoms = atoms;
    if (charges != nullptr) arguments.Charges = charges;
    return Answer(c, c.Correct(arguments), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisPicture(KalvoAnalysis* context, const char** svg) {
  if (svg != nullptr) *svg = nullptr;
  return OnContext(context, nullptr, [&](Context& c) {
    Outcome<std::string> picture = c.PictureOfLastAnswer();
    if (!picture) {
      KeepMessage(c, picture.Failure().Message);
      return Code(picture.Failure().Code);
    }
    c.LastError.clear();
    c.PictureSvg = std::move(*picture);
    if (svg != nullptr) *svg = c.PictureSvg.c_str();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCheckFiles(KalvoAnalysis* context,
                                                                          const char* const* paths, size_t path_count,
                                                                          int32_t kind, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    std::vector<std::string> files;
    if (path_count > 0 && paths == nullptr) return MissingText(c, "files", json);
    for (size_t i = 0; i < path_count; ++i) {
      if (paths[i] == nullptr) return MissingText(c, "file", json);
      files.emplace_back(paths[i]);
    }
    return Answer(c, c.CheckFiles(files, static_cast<kalvo::analysis::FileKind>(kind)), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisCheckFile(KalvoAnalysis* context, const char* path,
                                                                         int32_t kind, const char** json) {
  const char* const paths[] = {path};
  return KalvoAnalysisCheckFiles(context, paths, 1, kind, json);
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisFormula(KalvoAnalysis* context, const char* formula,
                                                                       double threshold_percent, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    if (formula == nullptr) return MissingText(c, "formula", json);
    return Answer(c, c.CalculateFormula(formula, threshold_percent), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisReadMeasurement(KalvoAnalysis* context, int32_t role,
                                                                               const char* name, const char* text,
                                                                               size_t size, const char** json) {
  return OnContext(context, json, [&](Context& c) {
    return Answer(c, c.ReadMeasurement(role, name != nullptr ? name : "measurement", text, size), json);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisSetReferenceValues(KalvoAnalysis* context,
                                                                                  const char* name, const char* text,
                                                                                  size_t size) {
  return OnContext(context, nullptr, [&](Context& c) {
    Outcome<kalvo::Done> set = c.SetReferenceValues(name != nullptr ? name : "reference values", text, size);
    if (!set) {
      KeepMessage(c, set.Failure().Message);
      return Code(set.Failure().Code);
    }
    c.LastError.clear();
    return Code(Status::kOk);
  });
}

KALVO_ANALYSIS_EXPORT int32_t KALVO_ANALYSIS_CALL KalvoAnalysisExplain(KalvoAnalysis* context, const char* candidates,
                                                                       const char* blank_time, const char* signal_time,
                                                                       const char* standard_material,
                                                                       const char* internal_standard,
                                                                       const char** json) {
  return OnContext(context, json, [&](Context& c) {
    const auto text = [](const char* given) { return given != nullptr ? std::string(given) : std::string(); };
    kalvo::analysis::ExplainArguments arguments{text(candidates), text(blank_time), text(signal_time),
                                                text(standard_material), text(internal_standard)};
    return Answer(c, c.Explain(arguments), json);
  });
}

}  // extern "C"
