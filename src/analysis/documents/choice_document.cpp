#include "analysis/documents/choice_document.hpp"

#include "analysis/documents/json_writer.hpp"
#include "analysis/documents/sample_document.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/peaks/separation.hpp"

namespace kalvo::analysis {
namespace {

// The figures of a model of orders of magnitude.
constexpr int kChoiceFigureDigits = 3;

double ChoiceFigure(double value) { return RoundedSignificant(value, kChoiceFigureDigits); }

void WriteInterference(JsonWriter& json, const IsotopeWindow& window, std::size_t index, const SampleSignal& sample) {
  const InterferenceRow& row = window.Answer.Rows[index];
  json.BeginObject();
  json.Key("formula").String(row.Notation);
  json.Key("class").String(row.Class->Name);
  json.Key("mass").Number(row.Mass);
  json.Key("abundance_percent").Number(row.AbundancePercent);
  json.Key("resolving_power").OptionalNumber(row.Away.ResolvingPower);
  json.Key("needed_resolution").OptionalNumber(row.Needs.Any ? std::optional<double>(0.0) : row.Needs.Value);
  json.Key("resolved").Bool(row.Resolved.value_or(!(row.Signal > 0.0)));
  json.Key("verdict").OptionalString(row.Separated ? std::optional<std::string>(VerdictName(row.Separated->Kind))
                                                   : std::nullopt);
  // What R leaves of it in the isotope's window, over the isotope's signal.
  json.Key("remaining").Number(ChoiceFigure(row.Separated ? row.Separated->RemainingPercent / 100.0 : 0.0));
  json.Key("predicted");
  if (row.Predicted) {
    WritePrediction(json, *row.Predicted, window.Answer.Of.Signal, sample.Conditions.AnalyteUgPerL);
  } else {
    json.Null();
  }
  json.EndObject();
}

void WriteOneOf(JsonWriter& json, const char* key, const std::optional<std::size_t>& index, const IsotopeWindow& window,
                const SampleSignal& sample) {
  json.Key(key);
  if (index) {
    WriteInterference(json, window, *index, sample);
  } else {
    json.Null();
  }
}

void WriteIsotope(JsonWriter& json, const IsotopeWindow& window, const SampleSignal& sample) {
  const IsotopeAssessment& ranking = window.Ranking;
  const Target& target = window.Answer.Of;
  json.BeginObject();
  json.Key("isotope").String(target.Text);
  json.Key("mass").Number(target.Mass);
  json.Key("abundance_percent").Number(target.Isotope ? target.Isotope->AbundancePercent : 0.0);
  json.Key("signal_cps").Number(ChoiceFigure(target.Signal.value_or(0.0)));
  json.Key("interference_count").Integer(static_cast<std::int64_t>(ranking.InWindow));
  json.Key("unresolved_count").Integer(static_cast<std::int64_t>(ranking.Unresolved));
  // The R that brings every interference below the tolerance; null where
  // none does, 0 where none is needed.
  std::optional<double> needed = 0.0;
  if (ranking.Hardest) {
    const InterferenceRow& hardest = window.Answer.Rows[*ranking.Hardest];
    if (!hardest.Needs.Any && hardest.Signal > 0.0) needed = hardest.Needs.Value;
  }
  json.Key("needed_resolution").OptionalNumber(needed);
  WriteOneOf(json, "hardest", ranking.Hardest, window, sample);
  WriteOneOf(json, "worst", ranking.Worst, window, sample);
  json.Key("bias").Number(ChoiceFigure(ranking.Bias));
  json.Key("bias_low").Number(ChoiceFigure(ranking.BiasLow));
  json.Key("bias_high").Number(ChoiceFigure(ranking.BiasHigh));
  json.Key("precision").Number(ChoiceFigure(ranking.Precision));
  json.Key("figure").Number(ChoiceFigure(ranking.Figure));
  json.Key("interferences").BeginArray();
  for (std::size_t i = 0; i < window.Answer.Rows.size(); ++i) WriteInterference(json, window, i, sample);
  json.EndArray();
  json.EndObject();
}

}  // namespace

Outcome<std::string> ChoiceDocument(const ElementData& data, const ChooseQuery& query, const ChooseAnswer& answer,
                                    const std::vector<Finding>& warnings) {
  JsonWriter json;
  json.BeginObject();
  json.Key("elements_file").String(data.Path());
  json.Key("interference_file").OptionalString(query.Search.InterferencePath);
  json.Key("element").BeginObject();
  json.Key("number").Integer(answer.Of.Number);
  json.Key("symbol").String(answer.Of.Symbol);
  json.Key("name").String(answer.Of.Name);
  json.EndObject();
  json.Key("resolution").OptionalNumber(query.Search.Resolution);
  json.Key("threshold_percent").Number(query.Search.ThresholdPercent);
  json.Key("window").Number(kWindowHalfWidth);
  json.Key("components").BeginArray();
  for (const ComponentChoice& component : query.Search.Components) json.String(component.Of.Symbol);
  json.EndArray();
  const SampleSignal& sample = *query.Search.Predict;
  WriteProfile(json, &sample);
  json.Key("sample");
  WriteSample(json, sample);
  json.Key("formation").BeginArray();
  for (const FormationFactor& factor : query.Formation) {
    json.BeginObject().Key("class").String(factor.Class).Key("factor").Number(factor.Factor).EndObject();
  }
  json.EndArray();
  json.Key("warnings").BeginArray();
  for (const Finding& warning : warnings) {
    json.BeginObject().Key("file").Null().Key("line").Null().Key("message").String(warning.Message).EndObject();
  }
  json.EndArray();
  json.Key("isotopes").BeginArray();
  for (const IsotopeWindow& window : answer.Isotopes) WriteIsotope(json, window, sample);
  json.EndArray();
  json.Key("recommended")
      .OptionalString(answer.Recommended
                          ? std::optional<std::string>(answer.Isotopes[*answer.Recommended].Answer.Of.Text)
                          : std::nullopt);
  json.Key("rivals").BeginArray();
  for (std::size_t rival : answer.Rivals) json.String(answer.Isotopes[rival].Answer.Of.Text);
  json.EndArray();
  json.Key("verdict").String(answer.Verdict);
  json.Key("note").String(kChooseNote);
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
