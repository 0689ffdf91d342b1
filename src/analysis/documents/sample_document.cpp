#include "analysis/documents/sample_document.hpp"

#include "analysis/figures/figures.hpp"

namespace kalvo::analysis {
namespace {

// Predictions are orders of magnitude: three figures say all they know.
constexpr int kDigits = 3;

double SampleFigure(double value) { return RoundedSignificant(value, kDigits); }

void WriteRatios(JsonWriter& json, const char* key, const std::map<std::string, double>& ratios) {
  json.Key(key).BeginObject(JsonWriter::Layout::kOneLine);
  for (const auto& [symbol, ratio] : ratios) json.Key(symbol).Number(ratio);
  json.EndObject();
}

}  // namespace

TuneFigures TuneOf(const SampleSignal& sample) {
  const Sample& conditions = sample.Conditions;
  const SignalConstants& constants = sample.DataInUse().Constants();
  const auto own = [](const std::map<std::string, double>& ratios, const char* symbol, double fallback) {
    const auto found = ratios.find(symbol);
    return found == ratios.end() ? fallback : found->second;
  };
  return {own(conditions.Tune.Oxide, "Ce", constants.TuneCeO),
          own(conditions.Tune.DoublyCharged, "Ba", constants.TuneBa2)};
}

std::string ProfileLine(const SampleSignal& sample) { return ProfileLine(sample.ProfileName); }

std::string ProfileLine(const std::optional<std::string>& profile) {
  if (profile) {
    return "predicted with the instrument profile " + *profile +
           " (its blank, tune ratios and sensitivity in place of the bundled estimates)";
  }
  return "predicted with the bundled estimates of blank, tune and sensitivity (no instrument profile)";
}

void WriteProfile(JsonWriter& json, const SampleSignal* sample) {
  json.Key("profile").OptionalString(sample != nullptr ? sample->ProfileName : std::nullopt);
}

void WriteSample(JsonWriter& json, const SampleSignal& sample) {
  const Sample& conditions = sample.Conditions;
  json.BeginObject();
  json.Key("instrument").String(InstrumentName(conditions.Kind));
  json.Key("analyte_ug_per_l").Number(conditions.AnalyteUgPerL);
  json.Key("matrix").BeginArray();
  for (const auto& [symbol, concentration] : conditions.MatrixUgPerL) {
    json.BeginObject(JsonWriter::Layout::kOneLine).Key("symbol").String(symbol).Key("ug_per_l").Number(concentration);
    json.EndObject();
  }
  json.EndArray();
  json.Key("absent").BeginArray(JsonWriter::Layout::kOneLine);
  for (const std::string& symbol : conditions.Absent) json.String(symbol);
  json.EndArray();
  // What an element the sample neither names nor lacks is taken at.
  json.Key("unknown_trace_ug_per_l").Number(conditions.AnalyteUgPerL);
  json.Key("tune").BeginObject();
  const TuneFigures tune = TuneOf(sample);
  json.Key("ceo_ce").Number(tune.CeO);
  json.Key("ba2_ba").Number(tune.Ba2);
  WriteRatios(json, "oxide", conditions.Tune.Oxide);
  WriteRatios(json, "doubly_charged", conditions.Tune.DoublyCharged);
  json.EndObject();
  json.Key("blank_file")
      .OptionalString(sample.UserBlank ? std::optional<std::string>(sample.UserBlank->Path) : std::nullopt);
  json.Key("signal_data").String(sample.DataInUse().Folder());
  json.EndObject();
}

void WritePrediction(JsonWriter& json, const Prediction& prediction, const std::optional<double>& targetCps,
                     double analyteUgPerL) {
  json.BeginObject(JsonWriter::Layout::kOneLine);
  json.Key("cps").Number(SampleFigure(prediction.Cps));
  if (targetCps && *targetCps > 0.0) {
    const double share = prediction.Cps / *targetCps;
    json.Key("share").Number(SampleFigure(share));
    json.Key("apparent_ug_per_l").Number(SampleFigure(share * analyteUgPerL));
    json.Key("low_ug_per_l").Number(SampleFigure(share * analyteUgPerL / prediction.Factor));
    json.Key("high_ug_per_l").Number(SampleFigure(share * analyteUgPerL * prediction.Factor));
  } else {
    json.Key("share").Null().Key("apparent_ug_per_l").Null().Key("low_ug_per_l").Null().Key("high_ug_per_l").Null();
  }
  json.Key("factor").Number(prediction.Factor);
  json.Key("basis").String(prediction.Basis);
  json.Key("of_analyte").Bool(prediction.OfAnalyte);
  json.Key("unknown_trace").Bool(prediction.UnknownTrace);
  json.EndObject();
}

Outcome<std::string> SampleDocument(const SampleSignal* sample, const std::vector<std::string>& warnings) {
  JsonWriter json;
  json.BeginObject();
  json.Key("sample");
  if (sample != nullptr) {
    WriteSample(json, *sample);
  } else {
    json.Null();
  }
  json.Key("warnings").BeginArray();
  for (const std::string& warning : warnings) {
    json.BeginObject().Key("file").Null().Key("line").Null().Key("message").String(warning).EndObject();
  }
  json.EndArray();
  json.Key("note").String(kPredictionNote);
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
