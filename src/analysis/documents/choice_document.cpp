#include "analysis/documents/choice_document.hpp"

#include "analysis/names/figures.hpp"
#include "analysis/documents/json_writer.hpp"

namespace kalvo::analysis {
namespace {

// Digits of a product or quotient of abundances that the data carry.
constexpr int kFigureDigits = 12;

void WriteInterference(JsonWriter& json, const IsotopeWindow& window, std::size_t index) {
  const InterferenceRow& row = window.Answer.Rows[index];
  json.BeginObject();
  json.Key("formula").String(row.Notation);
  json.Key("class").String(row.Class);
  json.Key("mass").Number(row.Mass);
  json.Key("abundance_percent").Number(row.AbundancePercent);
  json.Key("scaled_abundance_percent").Number(PercentFigure(window.Ranking.Scaled[index] / 100.0));
  json.Key("resolving_power").OptionalNumber(row.Away.ResolvingPower);
  json.Key("resolved").Bool(row.Resolved.value_or(false));
  json.EndObject();
}

void WriteOneOf(JsonWriter& json, const char* key, const std::optional<std::size_t>& index,
                const IsotopeWindow& window) {
  json.Key(key);
  if (index) {
    WriteInterference(json, window, *index);
  } else {
    json.Null();
  }
}

void WriteIsotope(JsonWriter& json, const IsotopeWindow& window) {
  const IsotopeAssessment& ranking = window.Ranking;
  const Target& target = window.Answer.Of;
  json.BeginObject();
  json.Key("isotope").String(target.Text);
  json.Key("mass").Number(target.Mass);
  json.Key("abundance_percent").Number(target.Isotope ? target.Isotope->AbundancePercent : 0.0);
  json.Key("interference_count").Integer(static_cast<std::int64_t>(ranking.InWindow));
  json.Key("unresolved_count").Integer(static_cast<std::int64_t>(ranking.Unresolved));
  json.Key("free").Bool(ranking.Free());
  // The resolving power that frees the isotope of everything: the hardest
  // interference's; null without interferences or where masses coincide.
  json.Key("needed_resolving_power")
      .OptionalNumber(ranking.Hardest ? window.Answer.Rows[*ranking.Hardest].Away.ResolvingPower : std::nullopt);
  WriteOneOf(json, "hardest", ranking.Hardest, window);
  WriteOneOf(json, "worst_unresolved", ranking.Worst, window);
  // An isotope of no abundance has no figure to give.
  if (target.Isotope && target.Isotope->AbundancePercent > 0.0) {
    json.Key("screening_figure").Number(RoundedSignificant(ranking.Screening, kFigureDigits));
  } else {
    json.Key("screening_figure").Null();
  }
  json.Key("interferences").BeginArray();
  for (std::size_t i = 0; i < window.Answer.Rows.size(); ++i) WriteInterference(json, window, i);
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
  json.Key("matrix").BeginArray();
  for (const MatrixElement& member : query.Matrix) {
    json.BeginObject().Key("symbol").String(member.Of.Symbol).Key("concentration").Number(member.Concentration);
    json.EndObject();
  }
  json.EndArray();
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
  for (const IsotopeWindow& window : answer.Isotopes) WriteIsotope(json, window);
  json.EndArray();
  json.Key("recommended")
      .OptionalString(answer.Recommended ? std::optional<std::string>(answer.Isotopes[*answer.Recommended].Answer.Of.Text)
                                         : std::nullopt);
  json.Key("any_free").Bool(answer.AnyFree);
  json.Key("verdict").String(answer.Verdict);
  json.Key("note").String(kChooseNote);
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
