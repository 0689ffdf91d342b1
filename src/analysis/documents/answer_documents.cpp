#include "analysis/documents/answer_documents.hpp"

#include <cstdio>

#include "analysis/documents/json_writer.hpp"
#include "analysis/documents/sample_document.hpp"
#include "analysis/documents/templates_document.hpp"
#include "analysis/interferences/row_separation.hpp"

namespace kalvo::analysis {
namespace {

// About what a target's text takes beside its rows, and what a row takes
// at most but for long texts, so that a document is written in place, not
// copied as it grows.
constexpr std::size_t kTargetBytes = 1024;
constexpr std::size_t kRowBytes = 640;

// Decimal places beyond those no abundance is written with.
constexpr int kMostAbundancePlaces = 15;

void WriteElement(JsonWriter& json, const Element& element) {
  json.BeginObject();
  json.Key("number").Integer(element.Number);
  json.Key("symbol").String(element.Symbol);
  json.Key("name").String(element.Name);
  json.EndObject();
}

void WriteIsotopeMembers(JsonWriter& json, const IsotopeFacts& isotope) {
  json.Key("isotope").String(isotope.Label());
  json.Key("symbol").String(isotope.Of.Symbol);
  json.Key("mass_number").Integer(isotope.MassNumber);
  json.Key("element").String(isotope.Of.Name);
  json.Key("mass").Number(isotope.Mass);
  json.Key("abundance_percent").Number(isotope.AbundancePercent);
  json.Key("abundance_text").String(AbundanceText(isotope));
  json.Key("rsf").Number(isotope.Rsf);
}

void WriteIsotopeList(JsonWriter& json, const std::vector<IsotopeFacts>& isotopes) {
  json.Key("isotopes").BeginArray();
  for (const IsotopeFacts& isotope : isotopes) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    WriteIsotopeMembers(json, isotope);
    json.EndObject();
  }
  json.EndArray();
}

void WriteFindings(JsonWriter& json, const char* key, const std::vector<Finding>& findings) {
  json.Key(key).BeginArray();
  for (const Finding& finding : findings) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("file").OptionalString(finding.File.empty() ? std::nullopt : std::optional<std::string>(finding.File));
    json.Key("line");
    if (finding.Line) {
      json.Integer(*finding.Line);
    } else {
      json.Null();
    }
    json.Key("message").String(finding.Message);
    json.EndObject();
  }
  json.EndArray();
}

void WriteComponents(JsonWriter& json, const std::vector<ComponentChoice>& components) {
  json.BeginArray();
  for (const ComponentChoice& component : components) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("symbol").String(component.Of.Symbol);
    json.Key("minimum_abundance_percent").OptionalNumber(component.MinimumPercent);
    json.EndObject();
  }
  json.EndArray();
}

void WriteTarget(JsonWriter& json, const Target& target, std::optional<double> electronMass) {
  json.BeginObject();
  json.Key("text").String(target.Text);
  json.Key("mass").Number(target.Mass);
  json.Key("mz").OptionalNumber(TargetMz(target, electronMass));
  json.Key("isotope");
  if (target.Isotope) {
    json.BeginObject();
    json.Key("symbol").String(target.Isotope->Of.Symbol);
    json.Key("mass_number").Integer(target.Isotope->MassNumber);
    json.Key("abundance_percent").Number(target.Isotope->AbundancePercent);
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();
}

// The instrument, what its R means, and the figures its verdicts rest on.
void WritePeakModel(JsonWriter& json, const PeakModel& model, bool weighedBySignal) {
  json.Key("instrument").String(InstrumentName(model.Constants.Kind));
  json.Key("resolution_definition").String(ResolutionDefinition(model.Constants.Kind));
  json.Key("tolerance_percent").Number(model.TolerancePercent);
  json.Key("abundance_sensitivity").BeginObject(JsonWriter::Layout::kOneLine);
  json.Key("low").Number(model.Constants.AbundanceSensitivityLow);
  json.Key("high").Number(model.Constants.AbundanceSensitivityHigh);
  json.EndObject();
  json.Key("peak_file").OptionalString(model.File);
  json.Key("peak_note").String(weighedBySignal ? kPeakModelNoteWithSample : kPeakModelNote);
}

void WriteRow(JsonWriter& json, const InterferenceRow& row, bool withResolution, const TargetAnswer& answer,
              const std::optional<double>& analyteUgPerL) {
  json.BeginObject(JsonWriter::Layout::kOneLine);
  json.Key("formula").String(row.Notation);
  json.Key("library_formula").OptionalString(row.LibraryFormula);
  json.Key("isotopes").BeginArray();
  for (const FormulaIsotope& isotope : row.Written.Isotopes) {
    json.BeginObject();
    json.Key("symbol").String(isotope.Symbol);
    json.Key("mass_number").Integer(isotope.MassNumber);
    json.EndObject();
  }
  json.EndArray();
  json.Key("charge").Integer(row.Written.Charge);
  json.Key("mass").Number(row.Mass);
  json.Key("mz").OptionalNumber(row.Mz);
  json.Key("abundance_percent").Number(row.AbundancePercent);
  json.Key("library_abundance_percent").OptionalNumber(row.LibraryAbundancePercent);
  json.Key("orderings").Integer(row.Orderings);
  json.Key("class").String(row.Class->Name);
  if (row.Template) {
    json.Key("template").String(row.Template->Name);
  } else {
    json.Key("template").Null();
  }
  json.Key("source").String(row.Source);
  json.Key("isotope_count").Integer(row.IsotopeCount);
  json.Key("delta_mass").Number(row.Away.DeltaMass);
  json.Key("delta_ppm").OptionalNumber(row.Away.DeltaPpm);
  json.Key("resolving_power").OptionalNumber(row.Away.ResolvingPower);
  json.Key("tail").Bool(row.Tail);
  // 0 where no resolving power is needed; null where none is enough.
  json.Key("needed_resolution").OptionalNumber(row.Needs.Any ? std::optional<double>(0.0) : row.Needs.Value);
  if (withResolution) {
    json.Key("resolved").Bool(row.Resolved.value_or(false));
    json.Key("verdict").OptionalString(row.Separated ? std::optional<std::string>(VerdictName(row.Separated->Kind))
                                                     : std::nullopt);
    json.Key("remaining_percent")
        .OptionalNumber(row.Separated ? std::optional<double>(RoundedSignificant(row.Separated->RemainingPercent, 6))
                                      : std::nullopt);
  }
  if (analyteUgPerL) {
    json.Key("predicted");
    if (row.Predicted) {
      WritePrediction(json, *row.Predicted, answer.Of.Signal, *analyteUgPerL);
    } else {
      json.Null();
    }
  }
  json.EndObject();
}

}  // namespace

// The abundance with the decimal places it was written with ("91.754").
std::string AbundanceText(const IsotopeFacts& isotope) {
  if (isotope.AbundancePlaces < 0 || isotope.AbundancePlaces > kMostAbundancePlaces) {
    return ShortestNumber(isotope.AbundancePercent);
  }
  char text[512];
  const int length = std::snprintf(text, sizeof text, "%.*f", isotope.AbundancePlaces, isotope.AbundancePercent);
  return length > 0 && static_cast<std::size_t>(length) < sizeof text
             ? std::string(text, static_cast<std::size_t>(length))
             : ShortestNumber(isotope.AbundancePercent);
}

Outcome<std::string> ElementDocument(const Element& element) {
  JsonWriter json;
  WriteElement(json, element);
  return json.Finish();
}

Outcome<std::string> PeriodicTableDocument() {
  JsonWriter json;
  json.BeginObject().Key("elements").BeginArray();
  for (std::uint16_t number = 1; number <= ElementCount(); ++number) {
    if (const std::optional<Element> element = ElementOfNumber(number)) WriteElement(json, *element);
  }
  json.EndArray().EndObject();
  return json.Finish();
}

Outcome<std::string> IsotopesOfElementDocument(const ElementData& data, const Element& element,
                                               const std::vector<IsotopeFacts>& isotopes) {
  JsonWriter json;
  json.BeginObject();
  json.Key("elements_file").String(data.Path());
  json.Key("element");
  WriteElement(json, element);
  WriteIsotopeList(json, isotopes);
  json.EndObject();
  return json.Finish();
}

Outcome<std::string> IsotopesOfMassDocument(const ElementData& data, int massNumber,
                                            const std::vector<IsotopeFacts>& isotopes) {
  JsonWriter json;
  json.BeginObject();
  json.Key("elements_file").String(data.Path());
  json.Key("mass_number").Integer(massNumber);
  WriteIsotopeList(json, isotopes);
  json.EndObject();
  return json.Finish();
}

Outcome<std::string> IsotopeDocument(const IsotopeFacts& isotope) {
  JsonWriter json;
  json.BeginObject();
  WriteIsotopeMembers(json, isotope);
  json.EndObject();
  return json.Finish();
}

Outcome<std::string> ReadDocument(const ElementData& data, const std::vector<Finding>& warnings) {
  JsonWriter json;
  json.BeginObject();
  json.Key("elements_file").String(data.Path());
  json.Key("isotope_count").Integer(static_cast<std::int64_t>(data.AllIsotopes().size()));
  WriteFindings(json, "warnings", warnings);
  json.EndObject();
  return json.Finish();
}

Outcome<std::string> SettingsDocument(const SettingsFacts* facts) {
  JsonWriter json;
  json.BeginObject();
  json.Key("settings_file").OptionalString(facts ? std::optional<std::string>(facts->Path) : std::nullopt);
  json.Key("elements_file").OptionalString(facts ? facts->ElementsPath : std::nullopt);
  json.Key("interference_file").OptionalString(facts ? facts->InterferencePath : std::nullopt);
  json.Key("components");
  if (facts && facts->Components) {
    WriteComponents(json, *facts->Components);
  } else {
    json.Null();
  }
  WriteFindings(json, "warnings", facts ? facts->Warnings : std::vector<Finding>());
  json.EndObject();
  return json.Finish();
}

InterferencesDocumentStream::InterferencesDocumentStream(const ElementData& data, const InterferenceQuery& query,
                                                         const std::vector<Finding>& warnings, TextSink sink)
    : WithResolution_(query.Resolution.has_value()), Sink_(std::move(sink)) {
  if (query.Predict) AnalyteUgPerL_ = query.Predict->Conditions.AnalyteUgPerL;
  ElectronMass_ = query.ElectronMass;
  Json_.BeginObject();
  Json_.Key("elements_file").String(data.Path());
  Json_.Key("interference_file").OptionalString(query.InterferencePath);
  Json_.Key("components");
  WriteComponents(Json_, query.Components);
  Json_.Key("threshold_percent").Number(query.ThresholdPercent);
  Json_.Key("window").Number(kWindowHalfWidth);
  Json_.Key("atoms").Integer(query.MaxAtoms);
  Json_.Key("charges").BeginArray(JsonWriter::Layout::kOneLine);
  if (query.SinglyCharged) Json_.Integer(1);
  if (query.DoublyCharged) Json_.Integer(2);
  Json_.EndArray();
  Json_.Key("resolution").OptionalNumber(query.Resolution);
  Json_.Key("electron_mass").OptionalNumber(query.ElectronMass);
  WriteListing(Json_, query);
  WritePeakModel(Json_, PeakModelOf(query), query.Predict.has_value());
  WriteProfile(Json_, query.Predict ? &*query.Predict : nullptr);
  if (query.Predict) {
    Json_.Key("sample");
    WriteSample(Json_, *query.Predict);
    Json_.Key("prediction_note").String(kPredictionNote);
  }
  WriteFindings(Json_, "warnings", warnings);
  Json_.Key("targets").BeginArray();
  FirstTarget_ = Json_.ElementWriter(0);
}

bool InterferencesDocumentStream::Target(const TargetAnswer& answer) { return Put(TargetPiece(answer, Targets_)); }

InterferencesDocumentStream::Piece InterferencesDocumentStream::TargetPiece(const TargetAnswer& answer,
                                                                            std::size_t index) const {
  JsonWriter json = FirstTarget_.ElementWriter(index);
  // Room for the whole target, so that its text is not copied as it grows.
  json.Reserve(kTargetBytes + (WithRows_ ? answer.Rows.size() * kRowBytes : 0));
  json.BeginObject();
  json.Key("target");
  WriteTarget(json, answer.Of, ElectronMass_);
  if (answer.ResolvedCount) json.Key("resolved_count").Integer(static_cast<std::int64_t>(*answer.ResolvedCount));
  if (AnalyteUgPerL_) json.Key("signal_cps").OptionalNumber(answer.Of.Signal);
  json.Key("interferences").BeginArray();
  if (WithRows_) {
    for (const InterferenceRow& row : answer.Rows) WriteRow(json, row, WithResolution_, answer, AnalyteUgPerL_);
  }
  json.EndArray();
  json.EndObject();
  std::optional<Error> problem = json.Problem();
  return {json.Take(), std::move(problem)};
}

bool InterferencesDocumentStream::Put(const Piece& piece) {
  // A number that is not finite stops the document where it is.
  if (piece.Problem) {
    Problem_ = piece.Problem;
    return false;
  }
  // The document's opening goes with its first target.
  if (Json_.Problem() || (Targets_ == 0 && !Json_.HandOn(Sink_)) || !Sink_(piece.Text)) return false;
  Json_.ElementsWrittenApart();
  ++Targets_;
  return true;
}

bool InterferencesDocumentStream::Finish() {
  Json_.EndArray();
  Json_.EndObject();
  Outcome<std::string> end = Json_.Finish();
  return end && Sink_(*end);
}

std::optional<Error> InterferencesDocumentStream::Problem() const {
  if (Problem_) return Problem_;
  return Json_.Problem();
}

Outcome<std::string> ConstantsDocument(const PhysicalConstants* constants) {
  JsonWriter json;
  json.BeginObject();
  json.Key("constants_file").OptionalString(constants ? std::optional<std::string>(constants->Path) : std::nullopt);
  json.Key("electron_mass").OptionalNumber(constants ? std::optional<double>(constants->ElectronMass) : std::nullopt);
  json.EndObject();
  return json.Finish();
}

Outcome<std::string> ClassesDocument() {
  JsonWriter json;
  json.BeginObject().Key("classes").BeginArray();
  for (const IonClass& known : IonClasses()) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("name").String(std::string(known.Name));
    json.Key("definition").String(std::string(known.Definition));
    json.Key("example").String(std::string(known.Example));
    json.Key("colour").String(std::string(known.Colour));
    json.EndObject();
  }
  json.EndArray().EndObject();
  return json.Finish();
}

Outcome<std::string> InterferencesDocument(const ElementData& data, const InterferenceQuery& query,
                                           const std::vector<TargetAnswer>& answers,
                                           const std::vector<Finding>& warnings) {
  std::size_t rowCount = 0;
  for (const TargetAnswer& answer : answers) rowCount += answer.Rows.size();
  std::string text;
  text.reserve(answers.size() * kTargetBytes + rowCount * kRowBytes);
  InterferencesDocumentStream stream(data, query, warnings, SinkInto(text));
  for (const TargetAnswer& answer : answers) {
    if (!stream.Target(answer)) break;
  }
  const bool finished = stream.Finish();
  if (std::optional<Error> problem = stream.Problem()) return std::move(*problem);
  if (!finished) return Error{Status::kInternal, "the document could not be written"};
  return text;
}

Outcome<std::string> WarningsDocument(const std::vector<Finding>& warnings) {
  JsonWriter json;
  json.BeginObject();
  WriteFindings(json, "warnings", warnings);
  json.EndObject();
  return json.Finish();
}

Outcome<std::string> PeakModelDocument(const PeakModel& model, bool weighedBySignal) {
  JsonWriter json;
  json.BeginObject();
  WritePeakModel(json, model, weighedBySignal);
  json.EndObject();
  return json.Finish();
}

Outcome<std::string> CheckDocument(const std::vector<FileFindings>& files) {
  JsonWriter json;
  std::size_t problems = 0;
  json.BeginObject().Key("files").BeginArray();
  for (const FileFindings& file : files) {
    problems += file.Findings.size();
    json.BeginObject();
    json.Key("file").String(file.File);
    json.Key("kind").String(file.Kind);
    WriteFindings(json, "findings", file.Findings);
    json.EndObject();
  }
  json.EndArray();
  json.Key("problems").Integer(static_cast<std::int64_t>(problems));
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
