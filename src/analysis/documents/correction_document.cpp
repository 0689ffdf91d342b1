#include "analysis/documents/correction_document.hpp"

#include <algorithm>

#include "analysis/documents/json_writer.hpp"
#include "analysis/documents/sample_document.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/peaks/separation.hpp"

namespace kalvo::analysis {
namespace {

// Digits of a ratio of abundances that the data carry.
constexpr int kCorrectionFigureDigits = 12;

void WriteShares(JsonWriter& json, const FamilyIsotopologues* family, HalfMass mass) {
  json.BeginObject();
  json.Key("mass").String(MassLabel(mass));
  json.Key("share_percent").Number(SharePercentAt(family, mass));
  json.Key("isotopologues").BeginArray();
  if (family != nullptr) {
    for (const Isotopologue* isotopologue : family->At(mass)) {
      json.BeginObject(JsonWriter::Layout::kOneLine);
      json.Key("ion").String(isotopologue->Notation());
      json.Key("share_percent").Number(PercentFigure(isotopologue->Share));
      json.Key("orderings").Integer(isotopologue->Orderings);
      json.Key("isotopes").BeginArray();
      for (const IsotopologueAtom& atom : isotopologue->Atoms) {
        json.BeginObject();
        json.Key("isotope").String(std::to_string(atom.Isotope.MassNumber) + atom.Isotope.Symbol);
        json.Key("abundance_percent").Number(atom.AbundancePercent);
        json.EndObject();
      }
      json.EndArray();
      json.EndObject();
    }
  }
  json.EndArray();
  json.EndObject();
}

void WriteStep(JsonWriter& json, const CorrectionAnswer& answer, const CorrectionStep& step) {
  const FamilyIsotopologues* family = FamilyIn(answer, step.Of);
  json.BeginObject();
  json.Key("family").String(step.Of.Text());
  json.Key("ion").String(step.Notation);
  json.Key("at").String(MassLabel(step.At));
  json.Key("through").String(MassLabel(step.Through));
  json.Key("coefficient").Number(CorrectionFigure(step.Coefficient));
  json.Key("from_abundances").Number(FromAbundances(answer, step));
  json.Key("source").String(step.Measured != nullptr ? "measured ratio" : "isotopologue abundances");
  json.Key("measured_ratio")
      .OptionalString(step.Measured != nullptr ? std::optional<std::string>(step.Measured->Text) : std::nullopt);
  json.Key("numerator");
  WriteShares(json, family, step.At);
  json.Key("denominator");
  WriteShares(json, family, step.Through);
  json.Key("loops").BeginArray();
  for (const LoopTerm& loop : step.Loops) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("family").String(loop.Of.Text());
    json.Key("steps_up").Integer(static_cast<std::int64_t>(loop.Up));
    json.Key("factor").Number(CorrectionFigure(loop.Factor));
    json.EndObject();
  }
  json.EndArray();
  json.Key("inside").BeginArray();
  for (const CorrectionStep& inner : step.Inside) WriteStep(json, answer, inner);
  json.EndArray();
  json.EndObject();
}

void WriteCombination(JsonWriter& json, const MassCombination& combination, HalfMass at) {
  json.Key("coefficients").BeginArray();
  for (const auto& [mass, weight] : combination) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("mass").String(MassLabel(mass));
    json.Key("mz").Number(MassValue(mass));
    json.Key("coefficient").Number(CorrectionFigure(weight));
    json.EndObject();
  }
  json.EndArray();
  json.Key("added_masses").BeginArray();
  for (const auto& [mass, weight] : combination) {
    if (mass != at) json.String(MassLabel(mass));
  }
  json.EndArray();
}

void WriteSymbols(JsonWriter& json, const char* key, const std::vector<std::string>& symbols) {
  json.Key(key).BeginArray(JsonWriter::Layout::kOneLine);
  for (const std::string& symbol : symbols) json.String(symbol);
  json.EndArray();
}

}  // namespace

double CorrectionFigure(double value) { return RoundedSignificant(value, kCorrectionFigureDigits); }

const FamilyIsotopologues* FamilyIn(const CorrectionAnswer& answer, const Family& family) {
  const auto found = std::find_if(answer.Families.begin(), answer.Families.end(),
                                  [&](const FamilyIsotopologues& f) { return f.Of.SameAs(family); });
  return found == answer.Families.end() ? nullptr : &*found;
}

double SharePercentAt(const FamilyIsotopologues* family, HalfMass mass) {
  return family != nullptr ? PercentFigure(family->Share(mass)) : 0.0;
}

double FromAbundances(const CorrectionAnswer& answer, const CorrectionStep& step) {
  const FamilyIsotopologues* family = FamilyIn(answer, step.Of);
  const double shares = family != nullptr && family->Share(step.Through) > 0.0
                            ? family->Share(step.At) / family->Share(step.Through)
                            : 0.0;
  return CorrectionFigure(shares);
}

Outcome<std::string> CorrectionDocument(const ElementData& data, const CorrectionQuery& query,
                                        const CorrectionAnswer& answer, const std::vector<Finding>& warnings) {
  JsonWriter json;
  json.BeginObject();
  json.Key("elements_file").String(data.Path());
  json.Key("interference_file").OptionalString(query.Search.InterferencePath);
  json.Key("target").BeginObject();
  json.Key("isotope").String(answer.Of.Text);
  json.Key("mass").Number(answer.Of.Mass);
  json.Key("abundance_percent").Number(answer.Of.Isotope ? answer.Of.Isotope->AbundancePercent : 0.0);
  json.Key("at").String(MassLabel(answer.At));
  json.EndObject();
  json.Key("resolution").OptionalNumber(query.Search.Resolution);
  json.Key("threshold_percent").Number(query.Search.ThresholdPercent);
  json.Key("atoms").Integer(query.Atoms);
  json.Key("tolerance_percent")
      .Number(query.Search.Peaks ? query.Search.Peaks->TolerancePercent : kDefaultTolerancePercent);
  json.Key("max_chain").Integer(query.MaxChain);
  json.Key("window_budget").Integer(query.WindowBudget);
  json.Key("windows_searched").Integer(answer.WindowsSearched);
  WriteProfile(json, query.Search.Predict ? &*query.Search.Predict : nullptr);
  if (query.Search.Predict) {
    json.Key("sample");
    WriteSample(json, *query.Search.Predict);
  } else {
    json.Key("sample").Null();
  }
  json.Key("target_signal").OptionalNumber(answer.Of.Signal);
  std::vector<std::string> symbols;
  for (const ComponentChoice& component : query.Search.Components) symbols.push_back(component.Of.Symbol);
  WriteSymbols(json, "components", symbols);
  WriteSymbols(json, "plasma", query.Plasma);
  symbols.clear();
  for (const Element& element : query.Absent) symbols.push_back(element.Symbol);
  WriteSymbols(json, "absent", symbols);
  symbols.clear();
  for (const MeasuredRatio& ratio : query.Ratios) symbols.push_back(ratio.Text);
  WriteSymbols(json, "ratios", symbols);
  symbols.clear();
  for (const auto& [family, mass] : query.Monitors) symbols.push_back(family.Text() + "@" + MassLabel(mass));
  WriteSymbols(json, "monitors", symbols);
  json.Key("warnings").BeginArray();
  for (const Finding& warning : warnings) {
    json.BeginObject().Key("file").Null().Key("line").Null().Key("message").String(warning.Message).EndObject();
  }
  for (const std::string& warning : answer.Warnings) {
    json.BeginObject().Key("file").Null().Key("line").Null().Key("message").String(warning).EndObject();
  }
  json.EndArray();

  json.Key("equation").BeginObject();
  json.Key("text").String(answer.Text);
  json.Key("ascii").String(answer.Ascii);
  json.Key("masses").BeginArray(JsonWriter::Layout::kOneLine);
  for (const auto& [mass, weight] : answer.Combination) json.String(MassLabel(mass));
  json.EndArray();
  WriteCombination(json, answer.Combination, answer.At);
  json.Key("noise_amplification").Number(CorrectionFigure(answer.Noise));
  json.Key("solved_as_system").Bool(answer.Solved);
  json.EndObject();

  json.Key("corrections").BeginArray();
  for (const CorrectionTerm& term : answer.Terms) {
    json.BeginObject();
    json.Key("interference").String(term.Notation);
    json.Key("family").String(term.Of.Text());
    json.Key("class").String(term.Class);
    json.Key("share_percent").Number(term.SharePercent);
    json.Key("left_percent").Number(CorrectionFigure(term.LeftPercent));
    json.Key("made").Bool(term.Step.has_value());
    json.Key("reason").OptionalString(term.Step ? std::nullopt : std::optional<std::string>(term.Reason));
    json.Key("text").OptionalString(term.Step ? std::optional<std::string>(StepText(*term.Step, true)) : std::nullopt);
    json.Key("ascii").OptionalString(term.Step ? std::optional<std::string>(StepText(*term.Step, false))
                                               : std::nullopt);
    json.Key("equation")
        .String(term.Step && !HasLoops(*term.Step) ? MassLabel(answer.At) + " \u2212 " + StepText(*term.Step, true)
                                                   : CombinationText(term.Combination, answer.At, true));
    WriteCombination(json, term.Combination, answer.At);
    json.Key("noise_amplification").Number(CorrectionFigure(term.Noise));
    json.Key("steps").BeginArray();
    if (term.Step) WriteStep(json, answer, *term.Step);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();

  json.Key("signals").BeginArray();
  for (const auto& [mass, weight] : answer.Combination) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("mass").String(MassLabel(mass));
    json.Key("signal").Number(CorrectionFigure(answer.SignalOf(mass)));
    json.EndObject();
  }
  json.EndArray();
  json.Key("signals_measured").Bool(answer.MeasuredSignals);
  json.Key("note").String(kCorrectionNote);
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
