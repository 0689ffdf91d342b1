#include "analysis/analysis_context.hpp"

#include <cmath>

#include "analysis/answer_documents.hpp"
#include "analysis/file_check.hpp"
#include "analysis/interference_answer.hpp"

namespace kalvo::analysis {

Outcome<ElementData*> Context::Data() {
  if (!Data_) return Error{Status::kNoElements, "no elements file has been read"};
  return Data_.get();
}

void Context::KeepRecords(const std::vector<IsotopeFacts>& isotopes) {
  Records_.clear();
  RecordSymbols_.clear();
  RecordSymbols_.reserve(isotopes.size());
  for (const IsotopeFacts& isotope : isotopes) RecordSymbols_.push_back(isotope.Of.Symbol);
  for (std::size_t i = 0; i < isotopes.size(); ++i) {
    const IsotopeFacts& isotope = isotopes[i];
    Records_.push_back({RecordSymbols_[i].c_str(), isotope.MassNumber, isotope.Of.Number, isotope.Mass,
                        isotope.AbundancePercent, isotope.Rsf});
  }
}

Outcome<std::string> Context::UseSettingsFile(const char* path) {
  if (path == nullptr) {
    Settings_.reset();
    return WarningsDocument({});
  }
  Outcome<SettingsFacts> facts = ReadSettingsFacts(path);
  if (!facts) return facts.Failure();
  Settings_ = std::move(*facts);
  return WarningsDocument(Settings_->Warnings);
}

void Context::SetDefaultInterferenceFile(const char* path) {
  DefaultInterferenceFile_ = path == nullptr ? std::nullopt : std::optional<std::string>(path);
}

Outcome<std::string> Context::ReadElements(const char* path) {
  std::string file;
  if (path != nullptr) {
    file = path;
  } else if (Settings_ && Settings_->ElementsPath) {
    file = *Settings_->ElementsPath;
  } else {
    return BadArgument("no elements file named, and no settings file names one");
  }
  Outcome<ElementReading> reading = ReadElementsFile(file);
  if (!reading) return reading.Failure();
  Data_ = std::move(reading->Data);
  return ReadDocument(*Data_, reading->Warnings);
}

Outcome<std::string> Context::Isotopes(std::string_view elementText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<Element> element = FindElement(elementText);
  if (!element) return element.Failure();
  const std::vector<IsotopeFacts> isotopes = (*data)->IsotopesOf(*element);
  KeepRecords(isotopes);
  return IsotopesOfElementDocument(**data, *element, isotopes);
}

Outcome<std::string> Context::Isotope(std::string_view isotopeText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<IsotopeName> name = RequireIsotopeName(isotopeText);
  if (!name) return name.Failure();
  Outcome<IsotopeFacts> isotope = (*data)->IsotopeOf(*name);
  if (!isotope) return isotope.Failure();
  KeepRecords({*isotope});
  return IsotopeDocument(*isotope);
}

Outcome<std::string> Context::MainIsotope(std::string_view elementText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<Element> element = FindElement(elementText);
  if (!element) return element.Failure();
  Outcome<IsotopeFacts> isotope = (*data)->MainIsotopeOf(*element);
  if (!isotope) return isotope.Failure();
  KeepRecords({*isotope});
  return IsotopeDocument(*isotope);
}

Outcome<std::string> Context::NominalMass(std::string_view massText) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  Outcome<double> mass = RequireMass(massText, "mass");
  if (!mass) return mass.Failure();
  const std::vector<IsotopeFacts> isotopes = (*data)->IsotopesOfNominalMass(*mass);
  KeepRecords(isotopes);
  return IsotopesOfMassDocument(**data, ElementList::MassSlotOf(*mass), isotopes);
}

Outcome<std::string> Context::Interferences(const InterferenceArguments& arguments) {
  Outcome<ElementData*> data = Data();
  if (!data) return data.Failure();
  InterferenceQuery query;
  std::vector<Finding> warnings;
  if (arguments.Components) {
    Outcome<ComponentList> components = ParseComponents(*arguments.Components);
    if (!components) return components.Failure();
    query.Components = components->Choices;
    for (std::string& warning : components->Warnings) warnings.push_back({"", std::nullopt, std::move(warning)});
  } else if (Settings_ && Settings_->Components) {
    query.Components = *Settings_->Components;
  } else {
    query.Components = ParseComponents(KALVO_ANALYSIS_DEFAULT_COMPONENTS)->Choices;
  }
  if (arguments.InterferenceFile) {
    if (!arguments.InterferenceFile->empty()) query.InterferencePath = *arguments.InterferenceFile;
  } else if (Settings_ && Settings_->NamesFiles) {
    query.InterferencePath = Settings_->InterferencePath;
  } else {
    query.InterferencePath = DefaultInterferenceFile_;
  }
  if (query.InterferencePath) {
    Outcome<Done> readable = RequireReadable(*query.InterferencePath, "interference file");
    if (!readable) return readable.Failure();
  }
  if (!IsPercentage(arguments.ThresholdPercent)) {
    return BadArgument("the threshold is not a percentage from 0 to 100: " + ShortestNumber(arguments.ThresholdPercent));
  }
  query.ThresholdPercent = arguments.ThresholdPercent;
  if (!(arguments.Resolution >= 0.0) || !std::isfinite(arguments.Resolution)) {
    return BadArgument("the resolution is not a number above 0: " + ShortestNumber(arguments.Resolution));
  }
  if (arguments.Resolution > 0.0) query.Resolution = arguments.Resolution;

  Outcome<std::vector<Target>> targets = ResolveTargets(**data, arguments.Targets);
  if (!targets) return targets.Failure();
  std::vector<TargetAnswer> answers;
  answers.reserve(targets->size());
  for (const Target& target : *targets) answers.push_back(AnswerTarget(**data, query, target));
  return InterferencesDocument(**data, query, answers, warnings);
}

Outcome<std::string> Context::CheckFile(std::string_view path, FileKind kind) {
  Outcome<FileFindings> findings = CheckOneFile(path, kind);
  if (!findings) return findings.Failure();
  return CheckDocument({*findings});
}

}  // namespace kalvo::analysis
