#include "analysis/documents/templates_document.hpp"

#include "analysis/interferences/interference_answer.hpp"

namespace kalvo::analysis {

Outcome<std::string> IonTemplatesDocument(const IonTemplates& templates, bool everyCombination) {
  JsonWriter json;
  json.BeginObject();
  json.Key("templates_file").String(templates.Path);
  json.Key("every_combination").Bool(everyCombination);
  json.Key("templates").BeginArray();
  for (const IonTemplate& shape : templates.Templates) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("template").String(shape.Name);
    json.Key("class").String(std::string(shape.Class->Name));
    json.Key("plasma_atoms").String(shape.PlasmaText);
    if (shape.SampleAtoms) {
      json.Key("sample_atoms").Integer(static_cast<std::int64_t>(*shape.SampleAtoms));
    } else {
      json.Key("sample_atoms").String("any");
    }
    json.Key("example").String(shape.Example);
    json.Key("source").String(shape.Source);
    json.EndObject();
  }
  json.EndArray().EndObject();
  return json.Finish();
}

void WriteListing(JsonWriter& json, const InterferenceQuery& query) {
  const bool every = !query.Forming || query.EveryCombination;
  json.Key("listed").String(every ? "every combination" : "ions that form");
  if (query.Forming) {
    json.Key("templates_file").String(query.Forming->Templates().Path);
  } else {
    json.Key("templates_file").Null();
  }
}

}  // namespace kalvo::analysis
