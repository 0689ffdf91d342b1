// What a measurement was read as, for the caller to check before asking.
#include "analysis/documents/json_writer.hpp"
#include "analysis/measured/measurement.hpp"

namespace kalvo::analysis {

Outcome<std::string> MeasurementDocument(const Measurement& measurement, std::string_view role) {
  JsonWriter json;
  json.BeginObject();
  json.Key("name").String(measurement.Name);
  json.Key("role").String(role);
  const bool table = measurement.Kind == MeasurementKind::kIsotopeTable;
  json.Key("kind").String(table ? "isotope table" : "spectrum");
  json.Key("time_resolved").Bool(measurement.TimeResolved);
  json.Key("rows").Integer(static_cast<std::int64_t>(table ? measurement.Rows.size() : measurement.Points.size()));
  json.Key("channels").BeginArray();
  for (const MeasuredChannel& channel : measurement.Channels) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("header").String(channel.Header);
    if (channel.Isotope) {
      json.Key("isotope").String(channel.Isotope->Label());
    } else {
      json.Key("isotope").Null();
    }
    if (channel.Mz > 0) {
      json.Key("mz").Integer(channel.Mz);
    } else {
      json.Key("mz").Null();
    }
    json.Key("read").Bool(channel.Read);
    if (channel.Read) {
      json.Key("reason").Null();
    } else {
      json.Key("reason").String(channel.Reason);
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("points").Integer(static_cast<std::int64_t>(measurement.Points.size()));
  json.Key("profile").Bool(measurement.Profile);
  if (measurement.TimeResolved) {
    json.Key("time_unit").String(measurement.TimeUnit);
    json.Key("time_span").BeginArray(JsonWriter::Layout::kOneLine);
    json.Number(measurement.Times.front()).Number(measurement.Times.back());
    json.EndArray();
  }
  json.Key("warnings").BeginArray();
  for (const std::string& warning : measurement.Warnings) json.String(warning);
  json.EndArray();
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
