// The sample and the predicted signals in documents: what a question
// predicted for, and each row's prediction as a signal, a share of the
// target's signal and an apparent concentration of the analyte, with its
// range.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/documents/json_writer.hpp"
#include "analysis/interferences/row_prediction.hpp"

namespace kalvo::analysis {

// What the model leaves out, as every answer with predictions says it.
inline constexpr const char* kPredictionNote =
    "Predicted signals are orders of magnitude from a model: plasma species from a typical blank (or yours), "
    "matrix ions from their concentrations with tune-scaled oxide and doubly charged ratios and class factors; "
    "an element the sample neither names nor is said to lack is an unknown trace at the analyte's concentration. "
    "Each carries a factor range. Left out: collision and reaction cells, blank subtraction and mathematical "
    "corrections, matrix suppression, mass bias, contamination, detector dead time, and ions the search does "
    "not form.";

// The tune's CeO/Ce and Ba++/Ba+ a sample predicts with: the ratios given
// for Ce and Ba, else the model's.
struct TuneFigures {
  double CeO = 0.0;
  double Ba2 = 0.0;
};
TuneFigures TuneOf(const SampleSignal& sample);

// Where an answer's predictions come from, as its table's notes say it:
// the instrument profile by name, or the bundled estimates.
std::string ProfileLine(const SampleSignal& sample);
std::string ProfileLine(const std::optional<std::string>& profile);

// "profile": the name of the instrument profile the answer predicts with,
// or null (the bundled estimates, or no prediction).
void WriteProfile(JsonWriter& json, const SampleSignal* sample);

// "sample": {"instrument", "analyte_ug_per_l", "matrix": [{"symbol",
// "ug_per_l"}], "tune": {"ceo_ce", "ba2_ba", "oxide": {symbol: ratio},
// "doubly_charged": {symbol: ratio}}, "blank_file" (null: the bundled
// blank), "signal_data"}
void WriteSample(JsonWriter& json, const SampleSignal& sample);

// "predicted": {"cps", "share" (of the target's signal; null without one),
// "apparent_ug_per_l", "low_ug_per_l", "high_ug_per_l" (null without a
// target signal), "factor", "basis", "of_analyte"}
void WritePrediction(JsonWriter& json, const Prediction& prediction, const std::optional<double>& targetCps,
                     double analyteUgPerL);

// The answer of KalvoAnalysisSetSample: {"sample" (null when forgotten),
// "warnings", "note"}.
Outcome<std::string> SampleDocument(const SampleSignal* sample, const std::vector<std::string>& warnings);

}  // namespace kalvo::analysis
