// The whole analysis layer as a host drives it: a program of calls of every
// export of kalvo_analysis.h on one context, on texts and data files of the
// input's own (elements, interference, settings, constants, peaks, blank and
// each file of the signal model).  After every call the layer's promises
// must hold:
//   - a status of the header's, a refusal handing out nothing and saying
//     why, and leaving the last answer (table, picture, cells, warnings,
//     isotope records) exactly as it was;
//   - every document JSON, every table and picture UTF-8, every picture
//     XML, every table's cells as the header lays them out;
//   - an interference answer streamed by KalvoAnalysisWriteInterferences
//     the kept one byte for byte: its JSON the document, its CSV, text and
//     table document the kept answer's tables.
//
// Input: lines of calls, then files, each part after a line "%%".  A call
// is a letter and its fields separated by '|'; "-" is a null text, "@e",
// "@i", "@s", "@c", "@p", "@b" and "@d" the input's elements, interference,
// settings, constants, peak and blank files and signal folder, "@x" a file
// that does not exist, "@E", "@I", "@C" the bundled ones.  A file's part
// starts with a line naming it (elements, interference, settings,
// constants, peaks, blank, or a file of data/signal such as
// "signal/elements.csv"), then its bytes.
#include <expat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.hpp"
#include "kalvo_analysis.h"

namespace {

using kalvo_fuzz::Require;
namespace fs = std::filesystem;

constexpr std::size_t kMostCalls = 16;
constexpr std::size_t kMostTargets = 6;

// Whether `text` is UTF-8 throughout: the layer's promise for every text it
// hands out, checked here by a reader of its own.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

void RequireJson(std::string_view json, const char* what) {
  Require(IsUtf8(json), what);
  Require(nlohmann::json::accept(json), what);
  Require(nlohmann::json::parse(json).is_object(), what);
}

void RequireXml(std::string_view svg) {
  Require(IsUtf8(svg), "a picture is UTF-8");
  XML_Parser parser = XML_ParserCreate("UTF-8");
  Require(parser != nullptr, "an XML parser is made");
  const int parsed = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1);
  XML_ParserFree(parser);
  Require(parsed == XML_STATUS_OK, "every picture is well-formed XML");
}

// The cells as the header lays them out: RowCount x ColumnCount of each
// array, the sections' rows adding up, every text zero-terminated within
// its size.
void RequireCells(const KalvoAnalysisTableCells& cells) {
  std::size_t rows = 0;
  for (std::size_t s = 0; s < cells.SectionCount; ++s) rows += cells.SectionRows[s];
  Require(rows == cells.RowCount, "the sections' rows are the table's");
  const std::size_t count = cells.RowCount * cells.ColumnCount;
  for (std::size_t i = 0; i < cells.ColumnCount; ++i) {
    Require(cells.Columns[i].Key != nullptr && cells.Columns[i].Title != nullptr, "a column has a key and a title");
  }
  for (const auto& [texts, size] : {std::pair{cells.Texts, cells.TextsSize}, std::pair{cells.Shown, cells.ShownSize}}) {
    std::size_t ends = 0;
    for (std::size_t i = 0; i < size; ++i) ends += texts[i] == '\0' ? 1 : 0;
    Require(ends == count, "a text a cell");
    Require(size == 0 || texts[size - 1] == '\0', "the last text ends within the size");
    Require(IsUtf8(std::string_view(texts, size)), "every cell's text is UTF-8");
  }
  for (std::size_t i = 0; i < count; ++i) {
    Require(cells.Kinds[i] <= KALVO_ANALYSIS_CELL_TEXT, "a cell's kind is the header's");
    if (cells.Kinds[i] == KALVO_ANALYSIS_CELL_NONE || cells.Kinds[i] == KALVO_ANALYSIS_CELL_TEXT) {
      Require(std::isnan(cells.Numbers[i]), "a cell that is not a number holds NaN");
    } else {
      Require(std::isfinite(cells.Numbers[i]), "a number cell is finite");
    }
  }
}

// What a host can take of the last answer.  The picture is drawn from the
// same kept answer as the table, which stands for it here: drawing it after
// every call would leave the fuzzer little time for anything else
// (RequireForms draws and checks it after every answer).
struct Kept {
  int32_t TableStatus = -1;
  std::string Table;
  int32_t CellsStatus = -1;
  std::size_t CellRows = 0;
  std::string Warnings;
  std::vector<std::string> Records;
  bool operator==(const Kept&) const = default;
};

Kept KeptOf(KalvoAnalysis* c) {
  Kept kept;
  const char* text = nullptr;
  kept.TableStatus = KalvoAnalysisTable(c, KALVO_ANALYSIS_FORMAT_CSV, &text);
  if (text != nullptr) kept.Table = text;
  const KalvoAnalysisTableCells* cells = nullptr;
  kept.CellsStatus = KalvoAnalysisTableRecords(c, &cells);
  if (cells != nullptr) kept.CellRows = cells->RowCount;
  const char* warnings = nullptr;
  if (KalvoAnalysisWarnings(c, &warnings) == KALVO_ANALYSIS_OK) kept.Warnings = warnings;
  const KalvoAnalysisIsotopeRecord* records = nullptr;
  size_t count = 0;
  Require(KalvoAnalysisIsotopeRecords(c, &records, &count) == KALVO_ANALYSIS_OK, "records are given");
  for (size_t i = 0; i < count; ++i) {
    kept.Records.push_back(std::string(records[i].Isotope) + records[i].Symbol + records[i].Element);
  }
  return kept;
}

// Every form of the last answer: UTF-8, the documents JSON, the picture
// XML, the cells laid out as the header says.
void RequireForms(KalvoAnalysis* c) {
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT, KALVO_ANALYSIS_FORMAT_TABLE,
                               KALVO_ANALYSIS_FORMAT_HEADS}) {
    const char* text = nullptr;
    if (KalvoAnalysisTable(c, format, &text) != KALVO_ANALYSIS_OK) continue;
    Require(text != nullptr, "a table is handed out");
    Require(IsUtf8(text), "every table is UTF-8");
    if (format == KALVO_ANALYSIS_FORMAT_TABLE || format == KALVO_ANALYSIS_FORMAT_HEADS) {
      RequireJson(text, "a table document is JSON");
    }
  }
  const char* svg = nullptr;
  if (KalvoAnalysisPicture(c, &svg) == KALVO_ANALYSIS_OK) RequireXml(svg);
  const KalvoAnalysisTableCells* cells = nullptr;
  if (KalvoAnalysisTableRecords(c, &cells) == KALVO_ANALYSIS_OK) RequireCells(*cells);
}

struct Collected {
  std::string Text;
  std::size_t Pieces = 0;
  std::size_t StopAfter = static_cast<std::size_t>(-1);
};

int32_t KALVO_ANALYSIS_CALL Collect(void* user, const char* text, size_t size) {
  Collected& collected = *static_cast<Collected*>(user);
  if (collected.Pieces == collected.StopAfter) return 1;
  ++collected.Pieces;
  collected.Text.append(text, size);
  return 0;
}

// The files of the input, written where the calls find them.
class Files {
 public:
  Files() {
    const fs::path bundled = KALVO_SOURCE_DATA_DIR;
    Bundled_ = bundled;
    Signal_ = kalvo_fuzz::WriteScratchFile("layer-placeholder", "").parent_path() / "layer-signal";
    fs::create_directories(Signal_);
    for (const auto& entry : fs::directory_iterator(bundled / "signal")) {
      const std::string name = entry.path().filename().string();
      SignalNames_.push_back(name);
      SignalBundled_.push_back(kalvo_fuzz::ReadWholeFile(entry.path()));
    }
    std::sort(SignalNames_.begin(), SignalNames_.end());
    SignalBundled_.clear();
    for (const std::string& name : SignalNames_)
      SignalBundled_.push_back(kalvo_fuzz::ReadWholeFile(bundled / "signal" / name));
  }

  // A part of the input: its first line names the file, the rest its bytes.
  void Take(std::string_view part) {
    const std::size_t end = part.find('\n');
    const std::string_view name = part.substr(0, end);
    const std::string_view bytes = end == std::string_view::npos ? std::string_view() : part.substr(end + 1);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kKinds = {{
        {"elements", "layer.els"},
        {"interference", "layer.ils"},
        {"settings", "layer.ini"},
        {"constants", "layer-constants.ini"},
        {"peaks", "layer-peaks.ini"},
        {"blank", "layer-blank.csv"},
    }};
    for (const auto& [kind, file] : kKinds) {
      if (name == kind) {
        kalvo_fuzz::WriteScratchFile(std::string(file), bytes);
        return;
      }
    }
    if (name.starts_with("signal/")) {
      const std::string file(name.substr(7));
      if (std::find(SignalNames_.begin(), SignalNames_.end(), file) == SignalNames_.end()) return;
      WriteSignal(file, bytes);
    }
  }

  // The signal folder back to the bundled data, and the input's own files
  // gone, for the next input.
  void Reset() {
    for (std::size_t i = 0; i < SignalNames_.size(); ++i) WriteSignal(SignalNames_[i], SignalBundled_[i]);
    for (const char* file :
         {"layer.els", "layer.ils", "layer.ini", "layer-constants.ini", "layer-peaks.ini", "layer-blank.csv"}) {
      std::error_code ignored;
      fs::remove(Scratch() / file, ignored);
    }
  }

  // A field as a call takes it: null, a file's path, or the text itself.
  const char* Resolve(const std::string& field) {
    if (field == "-") return nullptr;
    if (field.size() != 2 || field[0] != '@') return field.c_str();
    Paths_.emplace_back();
    std::string& path = Paths_.back();
    switch (field[1]) {
      case 'e':
        path = (Scratch() / "layer.els").string();
        break;
      case 'i':
        path = (Scratch() / "layer.ils").string();
        break;
      case 's':
        path = (Scratch() / "layer.ini").string();
        break;
      case 'c':
        path = (Scratch() / "layer-constants.ini").string();
        break;
      case 'p':
        path = (Scratch() / "layer-peaks.ini").string();
        break;
      case 'b':
        path = (Scratch() / "layer-blank.csv").string();
        break;
      case 'd':
        path = Signal_.string();
        break;
      case 'x':
        path = (Scratch() / "layer-none" / "none.txt").string();
        break;
      case 'E':
        path = (Bundled_ / "elements.els").string();
        break;
      case 'I':
        path = (Bundled_ / "interfer.ils").string();
        break;
      case 'C':
        path = (Bundled_ / "constants.ini").string();
        break;
      default:
        path = field;
    }
    return path.c_str();
  }
  void ForgetPaths() { Paths_.clear(); }

 private:
  fs::path Scratch() const { return Signal_.parent_path(); }
  void WriteSignal(const std::string& name, std::string_view bytes) {
    kalvo_fuzz::WriteScratchFile("layer-signal/" + name, bytes);
  }

  fs::path Bundled_;
  fs::path Signal_;
  std::vector<std::string> SignalNames_;
  std::vector<std::string> SignalBundled_;
  std::list<std::string> Paths_;  // a list, so that each text stays where it is
};

Files& TheFiles() {
  static Files files;
  return files;
}

// A number as a person types it; what does not read is NaN, which the
// layer must refuse as well as any other.
double NumberOf(const std::string& text) {
  if (text.empty()) return 0.0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? std::nan("") : value;
}

int32_t WholeOf(const std::string& text) {
  const double value = NumberOf(text);
  return std::isfinite(value) && std::fabs(value) < 1e6 ? static_cast<int32_t>(value) : -1;
}

std::vector<std::string> Split(std::string_view text, char at, std::size_t most) {
  std::vector<std::string> parts;
  while (parts.size() < most) {
    const std::size_t end = text.find(at);
    parts.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

// An interference question of the input, kept so that the same question
// can be streamed.
struct Question {
  std::vector<std::string> Targets;
  std::vector<const char*> Texts;
  const char* Components = nullptr;
  const char* InterferenceFile = nullptr;
  double Threshold = 0.0;
  double Resolution = 0.0;
  int32_t Atoms = KALVO_ANALYSIS_DEFAULT_ATOMS;
  const char* Charges = nullptr;
};

int32_t Stream(KalvoAnalysis* c, const Question& q, int32_t format, int32_t flags, Collected& out) {
  return KalvoAnalysisWriteInterferences(c, q.Texts.data(), q.Texts.size(), q.Components, q.InterferenceFile,
                                         q.Threshold, q.Resolution, q.Atoms, q.Charges, format, flags, &Collect, &out);
}

// The answer of `q`, just made with `document`, streamed in every form is
// the kept one byte for byte.
void RequireStreamedIsKept(KalvoAnalysis* c, const Question& q, const std::string& document) {
  const Kept before = KeptOf(c);
  std::array<std::string, 4> tables;
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT, KALVO_ANALYSIS_FORMAT_TABLE}) {
    const char* text = nullptr;
    Require(KalvoAnalysisTable(c, format, &text) == KALVO_ANALYSIS_OK, "an interference answer has its tables");
    tables[static_cast<std::size_t>(format)] = text;
  }
  Collected json;
  Require(Stream(c, q, KALVO_ANALYSIS_FORMAT_JSON, KALVO_ANALYSIS_KEEP_ANSWER, json) == KALVO_ANALYSIS_OK,
          "the answer made is streamed");
  Require(json.Text == document, "the streamed document is the kept one byte for byte");
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT, KALVO_ANALYSIS_FORMAT_TABLE}) {
    Collected streamed;
    Require(Stream(c, q, format, KALVO_ANALYSIS_KEEP_ANSWER, streamed) == KALVO_ANALYSIS_OK,
            "the answer made is streamed in every form");
    Require(IsUtf8(streamed.Text), "a streamed table is UTF-8");
    Require(streamed.Text == tables[static_cast<std::size_t>(format)],
            "a streamed table is the kept one byte for byte");
    const char* text = nullptr;
    Require(KalvoAnalysisTable(c, format, &text) == KALVO_ANALYSIS_OK, "a streamed answer kept has its table");
    Require(streamed.Text == text, "the kept stream's table is what was streamed");
  }
  Require(KeptOf(c) == before, "the streamed answer kept is the answer made");
}

class Program {
 public:
  explicit Program(KalvoAnalysis* c) : C_(c), Last_(KeptOf(c)) {}

  void Run(std::string_view line) {
    if (line.empty()) return;
    const char op = line[0];
    Fields_ = Split(line.substr(1), '|', 12);
    Fields_.resize(12);
    const char* json = "unset";
    bool handsOut = true;   // whether the call has a json out-argument
    bool readOnly = false;  // whether the call cannot keep a message
    int32_t status = KALVO_ANALYSIS_OK;
    std::optional<Question> question;
    switch (op) {
      case 'a': {
        double value = 0.0;
        status = KalvoAnalysisReadNumber(C_, T(0), T(1), Fields_[2] == "-" ? nullptr : &value);
        Require(status == KALVO_ANALYSIS_OK ? !std::isnan(value) || std::string_view(Fields_[0]) == "resolution"
                                            : Fields_[2] == "-" || std::isnan(value),
                "a number read is a number, a refusal NaN");
        handsOut = false;
        break;
      }
      case 'b':
        status = KalvoAnalysisUseSettingsFile(C_, T(0), &json);
        break;
      case 'c':
        status = KalvoAnalysisSetDefaultInterferenceFile(C_, T(0));
        handsOut = false;
        break;
      case 'd':
        status = KalvoAnalysisSetThreads(C_, WholeOf(Fields_[0]) % 6);
        handsOut = false;
        break;
      case 'e':
        status = KalvoAnalysisReadConstants(C_, T(0), &json);
        break;
      case 'f':
        status = KalvoAnalysisReadElements(C_, T(0), &json);
        break;
      case 'g':
        status = KalvoAnalysisSetInstrument(C_, T(0), NumberOf(Fields_[1]), T(2), T(3), &json);
        break;
      case 'h':
        status = KalvoAnalysisSetSample(C_, T(0), T(1), T(2), T(3), T(4), &json);
        break;
      case 'i':
        status = KalvoAnalysisElement(C_, T(0), &json);
        break;
      case 'j':
        status = KalvoAnalysisPeriodicTable(C_, &json);
        break;
      case 'k':
        status = KalvoAnalysisClasses(C_, &json);
        break;
      case 'l': {
        using Call = int32_t (*)(KalvoAnalysis*, const char*, const char**);
        constexpr Call kCalls[] = {KalvoAnalysisIsotopes, KalvoAnalysisIsotope, KalvoAnalysisMainIsotope,
                                   KalvoAnalysisNominalMass};
        status = kCalls[static_cast<std::size_t>(WholeOf(Fields_[1]) & 3)](C_, T(0), &json);
        break;
      }
      case 'm':
      case 'n': {
        question = QuestionOf();
        if (op == 'm') {
          // The question KalvoAnalysisInterferences asks.
          question->Atoms = KALVO_ANALYSIS_DEFAULT_ATOMS;
          question->Charges = nullptr;
        }
        const Question& q = *question;
        status = op == 'm' ? KalvoAnalysisInterferences(C_, q.Texts.data(), q.Texts.size(), q.Components,
                                                        q.InterferenceFile, q.Threshold, q.Resolution, &json)
                           : KalvoAnalysisInterferenceSearch(C_, q.Texts.data(), q.Texts.size(), q.Components,
                                                             q.InterferenceFile, q.Threshold, q.Resolution, q.Atoms,
                                                             q.Charges, &json);
        break;
      }
      case 'o': {
        const Question q = QuestionOf();
        Collected out;
        out.StopAfter =
            Fields_[8].empty() ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(WholeOf(Fields_[8]) & 15);
        const int32_t flags = WholeOf(Fields_[7]);
        const bool null = Fields_[9] == "-";
        status = KalvoAnalysisWriteInterferences(C_, q.Texts.data(), q.Texts.size(), q.Components, q.InterferenceFile,
                                                 q.Threshold, q.Resolution, q.Atoms, q.Charges, WholeOf(Fields_[6]),
                                                 flags, null ? nullptr : &Collect, &out);
        Require(IsUtf8(out.Text), "whatever is written is UTF-8");
        if (status == KALVO_ANALYSIS_OK && WholeOf(Fields_[6]) == KALVO_ANALYSIS_FORMAT_JSON && !null) {
          RequireJson(out.Text, "a streamed document is JSON");
        }
        handsOut = false;
        break;
      }
      case 'p': {
        const char* text = nullptr;
        status = KalvoAnalysisTable(C_, WholeOf(Fields_[0]), &text);
        Require((status == KALVO_ANALYSIS_OK) == (text != nullptr), "a table is handed out on success alone");
        if (text != nullptr) Require(IsUtf8(text), "every table is UTF-8");
        handsOut = false;
        break;
      }
      case 'q':
        status =
            KalvoAnalysisChoose(C_, T(0), T(1), T(2), T(3), T(4), NumberOf(Fields_[5]), NumberOf(Fields_[6]), &json);
        break;
      case 'r':
        status = KalvoAnalysisCorrect(C_, T(0), T(1), T(2), T(3), T(4), T(5), T(6), NumberOf(Fields_[7]),
                                      NumberOf(Fields_[8]), WholeOf(Fields_[9]), T(10), &json);
        break;
      case 's':
        status = KalvoAnalysisSetPictureWindow(C_, WholeOf(Fields_[0]));
        handsOut = false;
        break;
      case 't': {
        std::vector<const char*> paths;
        for (std::size_t i = 1; i < 4; ++i) {
          if (!Fields_[i].empty()) paths.push_back(T(i));
        }
        status = paths.size() == 1
                     ? KalvoAnalysisCheckFile(C_, paths[0], WholeOf(Fields_[0]), &json)
                     : KalvoAnalysisCheckFiles(C_, paths.data(), paths.size(), WholeOf(Fields_[0]), &json);
        break;
      }
      case 'u': {
        status = KalvoAnalysisDefaults(C_, &json);
        Require(KalvoAnalysisHasFeature(T(0)) <= 1, "a feature is had or not");
        Require(IsUtf8(KalvoAnalysisVersion()), "the version is text");
        break;
      }
      case 'v': {
        // Calls that take nothing but the context: their answers.
        const KalvoAnalysisTableCells* cells = nullptr;
        status = KalvoAnalysisTableRecords(C_, Fields_[0] == "-" ? nullptr : &cells);
        Require((status == KALVO_ANALYSIS_OK) == (cells != nullptr), "cells are handed out on success alone");
        if (cells != nullptr) RequireCells(*cells);
        handsOut = false;
        break;
      }
      case 'w':
        status = KalvoAnalysisWarnings(C_, &json);
        break;
      case 'x': {
        const KalvoAnalysisIsotopeRecord* records = nullptr;
        size_t count = 0;
        status = KalvoAnalysisIsotopeRecords(C_, Fields_[0] == "-" ? nullptr : &records, &count);
        handsOut = false;
        readOnly = true;
        break;
      }
      case 'y':
        status = KalvoAnalysisVersions(C_, T(0), T(1), T(2), &json);
        break;
      default:
        TheFiles().ForgetPaths();
        return;
    }
    Require(status >= KALVO_ANALYSIS_OK && status <= KALVO_ANALYSIS_INTERNAL, "a status of the header's");
    Require(status != KALVO_ANALYSIS_INTERNAL, "no call fails inside the layer");
    const std::string message = KalvoAnalysisLastError(C_);
    Require(IsUtf8(message), "a message is UTF-8");
    if (status != KALVO_ANALYSIS_OK) {
      if (handsOut) Require(json == nullptr, "a refusal hands out no document");
      if (!readOnly) Require(!message.empty(), "a refusal says why");
      // Running out of memory may forget the answer; nothing else does.
      if (status != KALVO_ANALYSIS_NO_MEMORY) Require(KeptOf(C_) == Last_, "a refusal leaves the last answer");
    } else {
      if (!readOnly) Require(message.empty(), "a success leaves no message");
      std::string document;
      if (handsOut) {
        Require(json != nullptr && std::string_view(json) != "unset", "a success hands out its document");
        document = json;  // the next call takes the text away
        RequireJson(document, "every document is JSON");
      }
      if (question) RequireStreamedIsKept(C_, *question, document);
      // The forms of a new answer, or of the last one read on other data.
      if (std::string_view("fmnoqr").find(op) != std::string_view::npos) RequireForms(C_);
    }
    Last_ = KeptOf(C_);
    TheFiles().ForgetPaths();
  }

 private:
  const char* T(std::size_t i) { return TheFiles().Resolve(Fields_[i]); }

  Question QuestionOf() {
    Question q;
    q.Targets = Split(Fields_[0], ',', kMostTargets);
    for (const std::string& target : q.Targets) q.Texts.push_back(TheFiles().Resolve(target));
    q.Components = T(1);
    q.InterferenceFile = T(2);
    q.Threshold = NumberOf(Fields_[3]);
    q.Resolution = NumberOf(Fields_[4]);
    q.Atoms = Fields_[5].empty() ? KALVO_ANALYSIS_DEFAULT_ATOMS : WholeOf(Fields_[5]);
    q.Charges = Fields_[10].empty() ? nullptr : T(10);
    return q;
  }

  KalvoAnalysis* C_;
  Kept Last_;
  std::vector<std::string> Fields_;
};

// Every export with no context refuses, once.
void RequireNullContextsRefused() {
  KalvoAnalysis* const none = nullptr;
  const char* json = "unset";
  double value = 0.0;
  const char* const target[] = {"56Fe"};
  const KalvoAnalysisTableCells* cells = nullptr;
  const KalvoAnalysisIsotopeRecord* records = nullptr;
  size_t count = 0;
  const std::vector<std::function<int32_t()>> calls = {
      [&] { return KalvoAnalysisCreate(nullptr); },
      [&] { return KalvoAnalysisDefaults(none, &json); },
      [&] { return KalvoAnalysisReadNumber(none, "mass", "1", &value); },
      [&] { return KalvoAnalysisUseSettingsFile(none, nullptr, &json); },
      [&] { return KalvoAnalysisSetDefaultInterferenceFile(none, nullptr); },
      [&] { return KalvoAnalysisSetThreads(none, 1); },
      [&] { return KalvoAnalysisReadConstants(none, nullptr, &json); },
      [&] { return KalvoAnalysisReadElements(none, nullptr, &json); },
      [&] { return KalvoAnalysisSetInstrument(none, nullptr, 0.0, nullptr, nullptr, &json); },
      [&] { return KalvoAnalysisSetSample(none, nullptr, nullptr, nullptr, nullptr, nullptr, &json); },
      [&] { return KalvoAnalysisElement(none, "Fe", &json); },
      [&] { return KalvoAnalysisPeriodicTable(none, &json); },
      [&] { return KalvoAnalysisClasses(none, &json); },
      [&] { return KalvoAnalysisIsotopes(none, "Fe", &json); },
      [&] { return KalvoAnalysisIsotope(none, "56Fe", &json); },
      [&] { return KalvoAnalysisMainIsotope(none, "Fe", &json); },
      [&] { return KalvoAnalysisNominalMass(none, "56", &json); },
      [&] { return KalvoAnalysisIsotopeRecords(none, &records, &count); },
      [&] { return KalvoAnalysisInterferences(none, target, 1, nullptr, nullptr, 0.01, 0.0, &json); },
      [&] { return KalvoAnalysisInterferenceSearch(none, target, 1, nullptr, nullptr, 0.01, 0.0, 4, nullptr, &json); },
      [&] {
        return KalvoAnalysisWriteInterferences(none, target, 1, nullptr, nullptr, 0.01, 0.0, 4, nullptr, 0,
                                               KALVO_ANALYSIS_KEEP_ANSWER, nullptr, nullptr);
      },
      [&] { return KalvoAnalysisTable(none, KALVO_ANALYSIS_FORMAT_CSV, &json); },
      [&] { return KalvoAnalysisTableRecords(none, &cells); },
      [&] { return KalvoAnalysisWarnings(none, &json); },
      [&] { return KalvoAnalysisChoose(none, "Fe", nullptr, nullptr, nullptr, nullptr, 0.01, 4000.0, &json); },
      [&] {
        return KalvoAnalysisCorrect(none, "75As", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.01, 0.0, 0,
                                    nullptr, &json);
      },
      [&] { return KalvoAnalysisPicture(none, &json); },
      [&] { return KalvoAnalysisSetPictureWindow(none, 1); },
      [&] { return KalvoAnalysisCheckFile(none, "x", 0, &json); },
      [&] { return KalvoAnalysisCheckFiles(none, target, 1, 0, &json); },
  };
  for (const auto& call : calls) {
    json = "unset";
    Require(call() == KALVO_ANALYSIS_BAD_ARGUMENT, "no context is a bad argument");
    Require(json == nullptr || std::string_view(json) == "unset", "no context hands out nothing");
  }
  Require(std::string_view(KalvoAnalysisLastError(nullptr)).empty(), "no context has no message");
  KalvoAnalysisDestroy(nullptr);
}

// The input's parts: the calls, then the files, split at lines "%%".
std::vector<std::string_view> Parts(std::string_view input) {
  std::vector<std::string_view> parts;
  while (parts.size() < 16) {
    const std::size_t at = input.find("\n%%\n");
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + 4);
  }
  parts.push_back(input);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool checked = [] {
    RequireNullContextsRefused();
    return true;
  }();
  (void)checked;
  const std::vector<std::string_view> parts = Parts(kalvo_fuzz::Bytes(data, size));
  Files& files = TheFiles();
  for (std::size_t i = 1; i < parts.size(); ++i) files.Take(parts[i]);

  // A context as a front end sets it up: the bundled data.
  KalvoAnalysis* context = nullptr;
  Require(KalvoAnalysisCreate(&context) == KALVO_ANALYSIS_OK, "a context is made");
  const std::string folder = KALVO_SOURCE_DATA_DIR;
  Require(KalvoAnalysisReadElements(context, (folder + "/elements.els").c_str(), nullptr) == KALVO_ANALYSIS_OK,
          "the bundled elements read");
  Require(KalvoAnalysisReadConstants(context, (folder + "/constants.ini").c_str(), nullptr) == KALVO_ANALYSIS_OK,
          "the bundled constants read");
  KalvoAnalysisSetDefaultInterferenceFile(context, (folder + "/interfer.ils").c_str());
  {
    Program program(context);
    const std::vector<std::string> calls = Split(parts[0], '\n', kMostCalls);
    for (const std::string& call : calls) program.Run(call);
  }
  KalvoAnalysisDestroy(context);
  files.Reset();
  return 0;
}
