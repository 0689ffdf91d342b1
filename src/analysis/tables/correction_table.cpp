#include "analysis/tables/correction_table.hpp"
#include "analysis/documents/sample_document.hpp"

#include <cstdint>
#include <string>

#include "analysis/documents/correction_document.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/names/instrument.hpp"
#include "analysis/peaks/separation.hpp"

namespace kalvo::analysis {
namespace {

// The digits people read: a share to four significant digits, a
// coefficient to four in the table and six where its source is shown, the
// noise to three.
constexpr int kShareDigits = 4;
constexpr int kCoefficientDigits = 4;
constexpr int kSourceDigits = 6;
constexpr int kNoiseDigits = 3;
constexpr int kLoopDigits = 4;

TableCell TextOf(const std::string& text) { return {text, text}; }

TableCell NumberOf(double value) { return {ShortestNumber(value), value}; }

// "m77, m82" of the masses a combination adds to the target's; "none".
std::string AddedText(const MassCombination& combination, HalfMass at) {
  std::string text;
  for (const auto& [mass, weight] : combination) {
    if (mass != at) text += (text.empty() ? "" : ", ") + MassLabel(mass);
  }
  return text.empty() ? "none" : text;
}

std::string ListText(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? "none" : text;
}

void AddSteps(const CorrectionAnswer& answer, const CorrectionTerm& term, const CorrectionStep& step, int depth,
              std::vector<TableRow>& rows) {
  const FamilyIsotopologues* family = FamilyIn(answer, step.Of);
  rows.push_back({
      TextOf(term.Notation),
      {std::to_string(depth), static_cast<std::int64_t>(depth)},
      TextOf(step.Notation),
      TextOf(step.Of.Text()),
      TextOf(MassLabel(step.At)),
      TextOf(MassLabel(step.Through)),
      NumberOf(CorrectionFigure(step.Coefficient)),
      NumberOf(FromAbundances(answer, step)),
      NumberOf(SharePercentAt(family, step.At)),
      NumberOf(SharePercentAt(family, step.Through)),
      TextOf(step.Measured != nullptr ? "measured ratio" : "isotopologue abundances"),
      step.Measured != nullptr ? TextOf(step.Measured->Text) : TableCell{"-", std::monostate{}},
  });
  for (const CorrectionStep& inner : step.Inside) AddSteps(answer, term, inner, depth + 1, rows);
}

// "75.4795 % at m75 (35Cl40Ar: 35Cl 75.7647 % x 40Ar 99.6035 %)": a share
// and the isotope abundances it comes from.
std::string SharesText(const FamilyIsotopologues* family, HalfMass mass) {
  std::string text = SignificantText(SharePercentAt(family, mass), kSourceDigits) + " % at " + MassLabel(mass) + " (";
  bool first = true;
  if (family != nullptr) {
    for (const Isotopologue* isotopologue : family->At(mass)) {
      if (!first) text += " + ";
      first = false;
      text += isotopologue->Notation() + ": ";
      if (isotopologue->Orderings != 1) text += std::to_string(isotopologue->Orderings) + " x ";
      bool firstAtom = true;
      for (const IsotopologueAtom& atom : isotopologue->Atoms) {
        if (!firstAtom) text += " x ";
        firstAtom = false;
        text += std::to_string(atom.Isotope.MassNumber) + atom.Isotope.Symbol + " " +
                ShortestNumber(atom.AbundancePercent) + " %";
      }
    }
  }
  return text + ")";
}

void AddSources(const CorrectionAnswer& answer, const CorrectionStep& step, int depth,
                std::vector<std::string>& lines) {
  const std::string indent(static_cast<std::size_t>(2 + 2 * depth), ' ');
  const FamilyIsotopologues* family = FamilyIn(answer, step.Of);
  std::string line = indent + step.Of.Text() + " at " + MassLabel(step.At) + " through " + MassLabel(step.Through) +
                     ": " + SignificantText(CorrectionFigure(step.Coefficient), kSourceDigits);
  if (step.Measured != nullptr) {
    lines.push_back(line + " from the measured ratio " + step.Measured->Text + " (the abundances give " +
                    SignificantText(FromAbundances(answer, step), kSourceDigits) + ")");
  } else {
    lines.push_back(line + " = " + SharesText(family, step.At));
    lines.push_back(indent + "    / " + SharesText(family, step.Through));
  }
  for (const LoopTerm& loop : step.Loops) {
    lines.push_back(indent + "  with " + loop.Of.Text() + " met again at " + MassLabel(step.Through) + " (x" +
                    SignificantText(CorrectionFigure(loop.Factor), kLoopDigits) + "), solved together");
  }
  for (const CorrectionStep& inner : step.Inside) AddSources(answer, inner, depth + 1, lines);
}

std::vector<TableColumn> TermColumns() {
  return {
      {"interference", "interference", false, Audience::kEveryone},
      {"class", "class", false, Audience::kEveryone},
      {"share_percent", "share (%)", true, Audience::kEveryone},
      {"left_percent", "leaves (%)", true, Audience::kEveryone},
      {"through", "through", false, Audience::kEveryone},
      {"coefficient", "coefficient", true, Audience::kEveryone},
      {"added_masses", "adds", false, Audience::kEveryone},
      {"noise_amplification", "noise", true, Audience::kEveryone},
  };
}

}  // namespace

std::vector<TableColumn> CorrectionColumns() {
  // For programs only: people read the equations' terms and sources.
  return {
      {"interference", "interference", false, Audience::kPrograms},
      {"depth", "depth", true, Audience::kPrograms},
      {"ion", "ion", false, Audience::kPrograms},
      {"family", "family", false, Audience::kPrograms},
      {"at", "at", false, Audience::kPrograms},
      {"through", "through", false, Audience::kPrograms},
      {"coefficient", "coefficient", true, Audience::kPrograms},
      {"from_abundances", "from abundances", true, Audience::kPrograms},
      {"numerator_percent", "at (%)", true, Audience::kPrograms},
      {"denominator_percent", "through (%)", true, Audience::kPrograms},
      {"source", "source", false, Audience::kPrograms},
      {"measured_ratio", "measured ratio", false, Audience::kPrograms},
  };
}

std::vector<TableSection> CorrectionSections(const CorrectionQuery& query, const CorrectionAnswer& answer) {
  std::vector<TableSection> sections;
  TableSection& asked = sections.emplace_back();
  const Target& target = answer.Of;
  asked.Lines.push_back("Correction equation for " + target.Text + " at " +
                        (query.Search.Resolution ? "resolving power " + ShortestNumber(*query.Search.Resolution)
                                                 : std::string("unit resolution (nothing separated)")));
  std::vector<std::string> components;
  for (const ComponentChoice& component : query.Search.Components) components.push_back(component.Of.Symbol);
  std::vector<std::string> absent;
  for (const Element& element : query.Absent) absent.push_back(element.Symbol);
  const double tolerance = query.Search.Peaks ? query.Search.Peaks->TolerancePercent : kDefaultTolerancePercent;
  asked.Lines.push_back("components: " + ListText(components) + "; absent: " + ListText(absent) + "; ions of up to " +
                        std::to_string(query.Atoms) + " atoms of " + ShortestNumber(query.Search.ThresholdPercent) +
                        " % and more; corrected where one leaves " + ShortestNumber(tolerance) +
                        " % of the target's signal or more; chains of up to " + std::to_string(query.MaxChain) +
                        " monitor masses");
  if (query.Search.Predict) {
    const Sample& sample = query.Search.Predict->Conditions;
    std::string line = "predicted for " + ShortestNumber(sample.AnalyteUgPerL) + " ug/L of the analyte on a " +
                       InstrumentName(sample.Kind);
    std::vector<std::string> matrix;
    for (const auto& [symbol, ugPerL] : sample.MatrixUgPerL)
      matrix.push_back(symbol + " " + SignificantText(ugPerL, 3) + " ug/L");
    line += matrix.empty() ? std::string("; no matrix") : "; matrix " + ListText(matrix);
    if (target.Signal) line += "; " + target.Text + " gives " + SignificantText(*target.Signal, 2) + " counts/s";
    asked.Lines.push_back(line);
    asked.Lines.push_back(ProfileLine(*query.Search.Predict));
  }
  asked.Lines.push_back("interference file: " + query.Search.InterferencePath.value_or("none"));
  for (const CorrectionTerm& term : answer.Terms) {
    if (term.Step) AddSteps(answer, term, *term.Step, 0, asked.Rows);
  }

  TableSection& equation = sections.emplace_back();
  equation.Lines.push_back(target.Text + " = " + answer.Text);
  equation.Lines.push_back(
      "masses to add: " + AddedText(answer.Combination, answer.At) + "; noise x" +
      SignificantText(CorrectionFigure(answer.Noise), kNoiseDigits) + " that of " + MassLabel(answer.At) + " alone (" +
      (answer.MeasuredSignals ? "at the counts given" : "counting statistics at the predicted signals") + ")");

  TableSection& terms = sections.emplace_back();
  terms.Columns = TermColumns();
  terms.WhenEmpty =
      "Nothing to correct: no interference leaves the tolerance's share of the target's predicted signal.";
  std::vector<std::string> unmade;
  std::vector<std::string> sources;
  for (const CorrectionTerm& term : answer.Terms) {
    if (!term.Step) {
      unmade.push_back("  " + term.Notation + " (leaves " + SignificantText(term.LeftPercent, kShareDigits) +
                       " % of the target's signal): " + term.Reason);
      continue;
    }
    const double coefficient = CorrectionFigure(term.Step->Coefficient);
    const double noise = CorrectionFigure(term.Noise);
    const std::string added = AddedText(term.Combination, answer.At);
    terms.Rows.push_back({
        TextOf(term.Notation),
        TextOf(term.Class),
        {SignificantText(term.SharePercent, kShareDigits), term.SharePercent},
        {SignificantText(term.LeftPercent, kShareDigits), term.LeftPercent},
        TextOf(MassLabel(term.Step->Through)),
        {SignificantText(coefficient, kCoefficientDigits), coefficient},
        TextOf(added),
        {"x" + SignificantText(noise, kNoiseDigits), noise},
    });
    AddSources(answer, *term.Step, 0, sources);
  }
  if (!unmade.empty()) {
    TableSection& refused = sections.emplace_back();
    refused.Lines.push_back("Cannot be corrected:");
    refused.Lines.insert(refused.Lines.end(), unmade.begin(), unmade.end());
  }
  if (!sources.empty()) {
    TableSection& provenance = sections.emplace_back();
    provenance.Lines.push_back("Coefficients and where they come from:");
    provenance.Lines.insert(provenance.Lines.end(), sources.begin(), sources.end());
    provenance.Folded = true;
  }
  sections.back().After.push_back(kCorrectionNote);
  return sections;
}

}  // namespace kalvo::analysis
