// Measured intensities as a host hands them over: the input's head (before
// a line "%%") is the standard's measurement, its body the sample's, both
// read through KalvoAnalysisReadMeasurement and explained, once plain and
// once calibrated against reference values of the input's own.  Whatever
// comes in, a reading must hand out JSON or refuse saying why, and an
// explain answer must give JSON, a CSV table and an SVG picture.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_support.hpp"
#include "kalvo_analysis.h"

namespace {

using kalvo_fuzz::Require;

KalvoAnalysis* Context() {
  static KalvoAnalysis* const context = [] {
    KalvoAnalysis* made = nullptr;
    Require(KalvoAnalysisCreate(&made) == KALVO_ANALYSIS_OK, "a context is made");
    const std::string folder = KALVO_SOURCE_DATA_DIR;
    Require(KalvoAnalysisReadElements(made, (folder + "/elements.els").c_str(), nullptr) == KALVO_ANALYSIS_OK,
            "the bundled elements read");
    return made;
  }();
  return context;
}

void RequireAnswer(int32_t status, const char* json, KalvoAnalysis* context) {
  if (status == KALVO_ANALYSIS_OK) {
    Require(json != nullptr, "a success hands out a document");
    Require(nlohmann::json::accept(json), "the document is JSON");
  } else {
    Require(json == nullptr, "a refusal hands out nothing");
    Require(KalvoAnalysisLastError(context)[0] != '\0', "a refusal says why");
  }
}

bool Read(KalvoAnalysis* context, int32_t role, std::string_view text) {
  const char* json = nullptr;
  const int32_t status = KalvoAnalysisReadMeasurement(context, role, "fuzz.csv", text.data(), text.size(), &json);
  RequireAnswer(status, json, context);
  return status == KALVO_ANALYSIS_OK;
}

void Explain(KalvoAnalysis* context, const char* material, const char* internal) {
  const char* json = nullptr;
  const int32_t status = KalvoAnalysisExplain(context, nullptr, nullptr, nullptr, material, internal, &json);
  RequireAnswer(status, json, context);
  if (status != KALVO_ANALYSIS_OK) return;
  const char* table = nullptr;
  Require(KalvoAnalysisTable(context, KALVO_ANALYSIS_FORMAT_CSV, &table) == KALVO_ANALYSIS_OK && table != nullptr,
          "an explain answer has a table");
  const char* svg = nullptr;
  Require(KalvoAnalysisPicture(context, &svg) == KALVO_ANALYSIS_OK && svg != nullptr &&
              std::string_view(svg).substr(0, 4) == "<svg",
          "an explain answer has a picture");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KalvoAnalysis* context = Context();
  const kalvo_fuzz::SplitInput input = kalvo_fuzz::SplitAtSeparator(kalvo_fuzz::Bytes(data, size));
  KalvoAnalysisReadMeasurement(context, KALVO_ANALYSIS_MEASURED_STANDARD, "", nullptr, 0, nullptr);
  if (!Read(context, KALVO_ANALYSIS_MEASURED_SAMPLE, input.body)) return 0;
  Explain(context, nullptr, nullptr);
  if (!input.head.empty() && Read(context, KALVO_ANALYSIS_MEASURED_STANDARD, input.head)) {
    static const std::string values =
        "material,element,value_ug_per_g\nS,Li,10\nS,Mg,2e4\nS,Si,2.5e5\nS,Fe,9e4\nS,Pb,11\n";
    Require(KalvoAnalysisSetReferenceValues(context, "values.csv", values.data(), values.size()) == KALVO_ANALYSIS_OK,
            "the reference values read");
    Explain(context, "S", nullptr);
    Explain(context, "S", "29Si=230460ug/g");
  }
  return 0;
}
