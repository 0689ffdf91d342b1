// The analysis layer's text readers, as a person types into the tool, the
// package or the page: targets, component lists, matrix and formation
// texts, the instrument's tuning, numbers, and the files a check reads.
// Whatever comes in, every answer must be a JSON document that parses and
// every picture an XML document that parses; a refusal must say why.
//
// Input: its first byte picks the question, then lines (LF) give its
// texts in order; after a line "%%" comes a file's contents, for the
// questions that read one.
#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.hpp"
#include "kalvo_analysis.h"

namespace {

using kalvo_fuzz::Require;

// The texts of the input's lines, at most `count`; the missing ones empty.
std::vector<std::string> Lines(std::string_view head, std::size_t count) {
  std::vector<std::string> lines;
  while (lines.size() < count) {
    const std::size_t end = head.find('\n');
    lines.emplace_back(head.substr(0, end));
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  lines.resize(count);
  return lines;
}

// A number as a person types it: any text; what does not read is NaN, which
// the layer must refuse as well as any other.
double NumberOf(const std::string& text) {
  if (text.empty()) return 0.0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? std::nan("") : value;
}

const char* OrNull(const std::string& text) { return text == "-" ? nullptr : text.c_str(); }

// The targets of one line, split at commas.
std::vector<std::string> Targets(const std::string& line) {
  std::vector<std::string> targets;
  std::size_t start = 0;
  while (start <= line.size() && targets.size() < 64) {
    const std::size_t comma = std::min(line.find(',', start), line.size());
    targets.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  return targets;
}

KalvoAnalysis* Context() {
  static KalvoAnalysis* const context = [] {
    KalvoAnalysis* made = nullptr;
    Require(KalvoAnalysisCreate(&made) == KALVO_ANALYSIS_OK, "a context is made");
    const std::string folder = KALVO_SOURCE_DATA_DIR;
    Require(KalvoAnalysisReadElements(made, (folder + "/elements.els").c_str(), nullptr) == KALVO_ANALYSIS_OK,
            "the bundled elements read");
    KalvoAnalysisSetDefaultInterferenceFile(made, (folder + "/interfer.ils").c_str());
    return made;
  }();
  return context;
}

void RequireJson(const char* json) {
  Require(json != nullptr, "a success hands out a document");
  Require(nlohmann::json::accept(json), "every document is JSON");
  // No number of a document is beyond a double: NaN and infinity have no
  // JSON form, so a parse that reads every number proves it.
  const nlohmann::json parsed = nlohmann::json::parse(json);
  Require(parsed.is_object(), "a document is an object");
}

void RequireXml(const char* svg) {
  Require(svg != nullptr, "a picture is handed out");
  XML_Parser parser = XML_ParserCreate("UTF-8");
  Require(parser != nullptr, "an XML parser is made");
  const int parsed = XML_Parse(parser, svg, static_cast<int>(std::char_traits<char>::length(svg)), 1);
  XML_ParserFree(parser);
  Require(parsed == XML_STATUS_OK, "every picture is well-formed XML");
}

// A call's status and what it hands out: a document on success, a message
// on failure.  `json` is read here, after the call that fills it.
void RequireAnswer(int32_t status, const char* const& json, bool picture) {
  KalvoAnalysis* const context = Context();
  if (status != KALVO_ANALYSIS_OK) {
    Require(json == nullptr, "a failure hands out no document");
    Require(KalvoAnalysisLastError(context)[0] != 0, "a failure says why");
    return;
  }
  RequireJson(json);
  if (!picture) return;
  const char* svg = nullptr;
  Require(KalvoAnalysisPicture(context, &svg) == KALVO_ANALYSIS_OK, "an answer has its picture");
  RequireXml(svg);
}

void Ask(unsigned char question, const std::vector<std::string>& t, std::string_view file) {
  KalvoAnalysis* const c = Context();
  const char* json = nullptr;
  switch (question % 7) {
    case 0: {  // targets, components, threshold, resolution
      const std::vector<std::string> targets = Targets(t[0]);
      std::vector<const char*> texts;
      for (const std::string& target : targets) texts.push_back(target.c_str());
      RequireAnswer(KalvoAnalysisInterferences(c, texts.data(), texts.size(), OrNull(t[1]), nullptr, NumberOf(t[2]),
                                               NumberOf(t[3]), &json),
                    json, true);
      break;
    }
    case 1: {  // the same with the size and charges of the ions
      const char* const target[] = {t[0].c_str()};
      const double atoms = NumberOf(t[4]);
      const auto atomCount = static_cast<int32_t>(std::isfinite(atoms) && std::fabs(atoms) < 1e6 ? atoms : -1);
      RequireAnswer(KalvoAnalysisInterferenceSearch(c, target, 1, OrNull(t[1]), nullptr, NumberOf(t[2]), NumberOf(t[3]),
                                                    atomCount, OrNull(t[5]), &json),
                    json, true);
      break;
    }
    case 2:  // element, plasma, matrix, formation, threshold, resolution
      RequireAnswer(KalvoAnalysisChoose(c, t[0].c_str(), OrNull(t[1]), OrNull(t[2]), OrNull(t[3]), nullptr,
                                        NumberOf(t[4]), NumberOf(t[5]), &json),
                    json, true);
      break;
    case 3: {  // the instrument's tuning (and a profile, the file), then a search on it
      const int32_t tuned = KalvoAnalysisSetInstrument(c, OrNull(t[0]), NumberOf(t[1]), OrNull(t[2]), nullptr, &json);
      RequireAnswer(tuned, json, false);
      if (!file.empty()) {
        const int32_t used = KalvoAnalysisUseProfile(c, "fuzzed profile", file.data(), file.size());
        Require(used == KALVO_ANALYSIS_OK || KalvoAnalysisLastError(c)[0] != 0, "a refused profile says why");
      }
      const char* const target[] = {t[3].empty() ? "56Fe" : t[3].c_str()};
      RequireAnswer(KalvoAnalysisInterferences(c, target, 1, nullptr, nullptr, 0.01, NumberOf(t[4]), &json), json,
                    true);
      // Back to the default instrument, without a profile, for the next input.
      Require(KalvoAnalysisUseProfile(c, nullptr, nullptr, 0) == KALVO_ANALYSIS_OK, "the profile is forgotten");
      Require(KalvoAnalysisSetInstrument(c, nullptr, 0.0, nullptr, nullptr, nullptr) == KALVO_ANALYSIS_OK,
              "the default instrument is taken back");
      break;
    }
    case 4:  // an element or isotope as a person names it
      RequireAnswer(KalvoAnalysisIsotopes(c, t[0].c_str(), &json), json, false);
      RequireAnswer(KalvoAnalysisIsotope(c, t[0].c_str(), &json), json, false);
      RequireAnswer(KalvoAnalysisMainIsotope(c, t[0].c_str(), &json), json, false);
      RequireAnswer(KalvoAnalysisNominalMass(c, t[0].c_str(), &json), json, false);
      RequireAnswer(KalvoAnalysisElement(c, t[0].c_str(), &json), json, false);
      // The same text as a formula, and its table in every form.
      RequireAnswer(KalvoAnalysisFormula(c, t[0].c_str(), 0.01, &json), json, false);
      if (json != nullptr) {
        for (const int32_t form :
             {KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT, KALVO_ANALYSIS_FORMAT_TABLE}) {
          const char* text = nullptr;
          Require(KalvoAnalysisTable(c, form, &text) == KALVO_ANALYSIS_OK && text != nullptr,
                  "a formula has its table");
        }
      }
      break;
    case 5: {  // a file checked as each kind
      // The name's end picks a kind when the check guesses.
      static const char* const kNames[] = {"checked.els", "checked.ils", "checked.ini", "checked.txt"};
      const std::filesystem::path path =
          kalvo_fuzz::WriteScratchFile(kNames[t[0].empty() ? 3 : static_cast<unsigned char>(t[0][0]) % 4], file);
      const std::string text = path.string();
      const int32_t kind = t[1].empty() ? 0 : static_cast<unsigned char>(t[1][0]) % 5;
      RequireAnswer(KalvoAnalysisCheckFile(c, text.c_str(), kind, &json), json, false);
      break;
    }
    default: {  // a settings file, then a search through it
      const std::filesystem::path path = kalvo_fuzz::WriteScratchFile("kalvo.ini", file);
      const std::string text = path.string();
      RequireAnswer(KalvoAnalysisUseSettingsFile(c, text.c_str(), &json), json, false);
      const char* const target[] = {t[0].empty() ? "75As" : t[0].c_str()};
      RequireAnswer(KalvoAnalysisInterferences(c, target, 1, nullptr, nullptr, 0.01, 0.0, &json), json, true);
      Require(KalvoAnalysisUseSettingsFile(c, nullptr, nullptr) == KALVO_ANALYSIS_OK, "the settings are forgotten");
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = kalvo_fuzz::Bytes(data, size);
  const std::string_view rest = input.substr(1);
  // Without a separator the lines are the whole input, and there is no file.
  const bool hasFile = rest.starts_with("%%\n") || rest.find("\n%%\n") != std::string_view::npos;
  const kalvo_fuzz::SplitInput parts = kalvo_fuzz::SplitAtSeparator(rest);
  Ask(static_cast<unsigned char>(input[0]), Lines(hasFile ? parts.head : rest, 6),
      hasFile ? parts.body : std::string_view());
  return 0;
}
