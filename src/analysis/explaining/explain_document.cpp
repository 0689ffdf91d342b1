/*
 * Writes an explain answer as one JSON object through a JsonWriter. ExplainDocument walks the
 * answer from top to bottom, so the order of its statements is the order of the keys. The helpers
 * above it settle the small forms: a time window is a pair, a list of texts is an array, and an
 * empty text that means "none" is null. Objects and arrays are opened and closed by hand, so a
 * branch that opens one must also close it before Finish hands over the text.
 */
#include "analysis/explaining/explain_document.hpp"

#include "analysis/documents/json_writer.hpp"

namespace kalvo::analysis {
namespace {

// A window becomes a pair in the order from, to: 20:120 gives [20, 120].
void Window(JsonWriter& json, const TimeWindow& window) {
  json.BeginArray(JsonWriter::Layout::kOneLine).Number(window.From).Number(window.To).EndArray();
}

// An empty list still gives an array, not null, so a reader can loop over flags or isotopes
// without a test.
void Texts(JsonWriter& json, const std::vector<std::string>& texts) {
  json.BeginArray(JsonWriter::Layout::kOneLine);
  for (const std::string& text : texts) json.String(text);
  json.EndArray();
}

// Used where the answer marks absence by an empty string; the null lets a reader tell "no blank"
// from a blank with a name.
void OptionalText(JsonWriter& json, const std::string& text) {
  if (text.empty()) {
    json.Null();
  } else {
    json.String(text);
  }
}

}  // namespace

Outcome<std::string> ExplainDocument(const ExplainAnswer& answer, const std::optional<std::string>& profile) {
  JsonWriter json;
  json.BeginObject();
  json.Key("sample").String(answer.Sample);
  json.Key("blank");
  OptionalText(json, answer.Blank);
  json.Key("standard");
  OptionalText(json, answer.Standard);
  // Taken from the parameter, not from answer.Profile, which ExplainSections reads; a caller that
  // wants document and table to agree must pass the same name.
  json.Key("profile").OptionalString(profile);
  json.Key("signal_time");
  if (answer.Signal) {
    Window(json, *answer.Signal);
  } else {
    json.Null();
  }
  json.Key("blank_time");
  if (answer.BlankWindows.empty()) {
    json.Null();
  } else {
    json.BeginArray(JsonWriter::Layout::kOneLine);
    // Blank windows nest one level deeper than the signal: 0:15 and 130:160 give [[0, 15], [130,
    // 160]].
    for (const TimeWindow& window : answer.BlankWindows) Window(json, window);
    json.EndArray();
  }
  json.Key("time_unit");
  OptionalText(json, answer.TimeUnit);
  json.Key("found_windows").Bool(answer.FoundWindows);
  json.Key("unit").String(answer.Unit);
  json.Key("elements").BeginArray();
  for (const ElementAmount& element : answer.Elements) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("symbol").String(element.Symbol);
    json.Key("value").Number(element.Value);
    json.Key("unit").String(element.Unit);
    json.Key("low").Number(element.Low);
    json.Key("high").Number(element.High);
    json.Key("isotopes");
    Texts(json, element.Isotopes);
    json.Key("flags");
    Texts(json, element.Flags);
    json.Key("basis").String(element.Basis);
    // The key carries its own unit because the fitted amount stays in ug/L even where "value" is
    // in the element's "unit".
    json.Key("fitted_ug_per_l").Number(element.Fitted);
    json.Key("fitted_sigma").Number(element.FittedSigma);
    json.EndObject();
  }
  json.EndArray();
  json.Key("masses").BeginArray();
  for (const MassAnswer& mass : answer.Masses) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("mz").Integer(mass.Mz);
    json.Key("channel").String(mass.Channel);
    json.Key("measured").Number(mass.Measured);
    json.Key("sigma").Number(mass.Sigma);
    json.Key("explained").Number(mass.Explained);
    json.Key("residual").Number(mass.Residual);
    json.Key("contributors").BeginArray();
    for (const MassContributor& contributor : mass.Contributors) {
      json.BeginObject();
      json.Key("ion").String(contributor.Ion);
      json.Key("class").String(contributor.Class);
      json.Key("source").String(contributor.Source);
      json.Key("cps").Number(contributor.Cps);
      // A fraction, not a percentage: 0.25 here is the quarter that the table multiplies by 100.
      json.Key("share").Number(contributor.Share);
      json.EndObject();
    }
    json.EndArray();
    json.Key("flags");
    Texts(json, mass.Flags);
    json.EndObject();
  }
  json.EndArray();
  json.Key("flags").BeginArray();
  for (const ExplainFlag& flag : answer.Flags) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("kind").String(flag.Kind);
    // An Mz of 0 marks a flag about an element, so the key is left out rather than written as mass
    // 0; "element" is likewise left out when empty.
    if (flag.Mz > 0) json.Key("mz").Integer(flag.Mz);
    if (!flag.Element.empty()) json.Key("element").String(flag.Element);
    json.Key("message").String(flag.Message);
    json.EndObject();
  }
  json.EndArray();
  json.Key("note").String(answer.Note);
  json.Key("warnings");
  Texts(json, answer.Warnings);
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
