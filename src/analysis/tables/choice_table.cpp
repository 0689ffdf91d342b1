#include "analysis/tables/choice_table.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/documents/choice_document.hpp"
#include "analysis/documents/sample_document.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/interferences/row_separation.hpp"
#include "analysis/names/instrument.hpp"
#include "analysis/peaks/separation.hpp"

namespace kalvo::analysis {
namespace {

// The figures the answer's document carries (a model of orders of
// magnitude: three digits), and the digits people read of them: an
// abundance to five significant digits, the rest to two.
constexpr int kFigureDigits = 3;
constexpr int kAbundanceDigits = 5;
constexpr int kShownDigits = 2;
constexpr int kMatrixDigits = 3;

double Figure(double value) { return RoundedSignificant(value, kFigureDigits); }

TableCell TextOf(const std::string& text) { return {text, text}; }

TableCell CountOf(std::size_t count) { return {std::to_string(count), static_cast<std::int64_t>(count)}; }

// A share as a percentage with two figures: "0.27".
std::string PercentText(double share) { return SignificantText(share * 100.0, kShownDigits); }

TableCell ShareOf(double share) {
  if (!std::isfinite(share)) return {"-", std::monostate{}};
  return {PercentText(share), share};
}

// The R an interference needs: "2500", "any" where none is needed, "none"
// where no R is enough.
TableCell NeededOf(const std::optional<double>& needed) {
  if (!needed) return {"none", std::monostate{}};
  if (*needed == 0.0) return {"any", 0.0};
  return {FixedText(*needed, 0), *needed};
}

std::optional<double> RowNeeds(const InterferenceRow& row) {
  return row.Needs.Any ? std::optional<double>(0.0) : row.Needs.Value;
}

// "Ar, O, N" of the components; "none" for none.
std::string SymbolsText(const std::vector<ComponentChoice>& components) {
  std::string text;
  for (const ComponentChoice& component : components) text += (text.empty() ? "" : ", ") + component.Of.Symbol;
  return text.empty() ? "none" : text;
}

std::vector<std::string> ChoiceLines(const ChooseQuery& query, const ChooseAnswer& answer) {
  const SampleSignal& sample = *query.Search.Predict;
  const Sample& conditions = sample.Conditions;
  std::vector<std::string> lines;
  lines.push_back("Isotopes of " + answer.Of.Name + " (" + answer.Of.Symbol + ") at " +
                  ShortestNumber(conditions.AnalyteUgPerL) + " ug/L on a " + InstrumentName(conditions.Kind) +
                  " at R " + ShortestNumber(query.Search.Resolution.value_or(0.0)) + ", interferences within " +
                  ShortestNumber(kWindowHalfWidth) + " u of at least " + ShortestNumber(query.Search.ThresholdPercent) +
                  " %");
  std::string matrix;
  for (const auto& [symbol, concentration] : conditions.MatrixUgPerL) {
    matrix += (matrix.empty() ? "" : ", ") + symbol + " " + SignificantText(concentration, kMatrixDigits) + " ug/L";
  }
  const TuneFigures tune = TuneOf(sample);
  std::string blank = "bundled";
  if (sample.UserBlank) {
    blank = sample.UserBlank->Path;
  } else if (sample.ProfileName) {
    blank = *sample.ProfileName;
  }
  lines.push_back("components: " + SymbolsText(query.Search.Components) +
                  "; matrix: " + (matrix.empty() ? "none" : matrix) + "; tune: CeO/Ce " + ShortestNumber(tune.CeO) +
                  ", Ba++/Ba+ " + ShortestNumber(tune.Ba2) + "; blank: " + blank);
  if (!query.Formation.empty()) {
    std::string factors;
    for (const FormationFactor& factor : query.Formation) {
      // Appended piece by piece: GCC 12 warns of overlaps in "=" + text.
      if (!factors.empty()) factors += ", ";
      factors += factor.Class;
      if (factor.Factor != 1.0) {
        factors += '=';
        factors += ShortestNumber(factor.Factor);
      }
    }
    lines.push_back("formation factors: " + factors);
  }
  lines.push_back(ProfileLine(sample));
  lines.push_back("interference file: " + query.Search.InterferencePath.value_or("none"));
  const double transmission = TransmissionOf(query.Search);
  if (transmission < 1.0) {
    lines.push_back(std::string("the ") + InstrumentName(conditions.Kind) + " passes " +
                    ShortestNumber(RoundedSignificant(transmission * 100.0, 2)) +
                    " % of its low-resolution signal at R " + ShortestNumber(*query.Search.Resolution) +
                    ": the counts and their precision are those at that R");
  }
  return lines;
}

TableRow IsotopeRow(const ChooseQuery& query, const ChooseAnswer& answer, std::size_t index) {
  const IsotopeWindow& window = answer.Isotopes[index];
  const IsotopeAssessment& ranking = window.Ranking;
  const Target& target = window.Answer.Of;
  const double resolution = query.Search.Resolution.value_or(0.0);
  const double abundance = target.Isotope ? target.Isotope->AbundancePercent : 0.0;
  const double signal = Figure(target.Signal.value_or(0.0));
  // The R that brings every interference below the tolerance; none where
  // none does, 0 where none is needed.
  std::optional<double> needed = 0.0;
  if (ranking.Hardest) {
    const InterferenceRow& hardest = window.Answer.Rows[*ranking.Hardest];
    if (!hardest.Needs.Any && hardest.Signal > 0.0) needed = hardest.Needs.Value;
  }
  TableCell worst{"-", std::monostate{}};
  if (ranking.Worst) {
    const InterferenceRow& row = window.Answer.Rows[*ranking.Worst];
    worst = {row.Notation + (row.Predicted ? " (" + BasisText(*row.Predicted) + ")" : std::string()), row.Notation};
  }
  const double bias = Figure(ranking.Bias);
  const double low = Figure(ranking.BiasLow);
  const double high = Figure(ranking.BiasHigh);
  return {
      TextOf(answer.Of.Symbol),
      {ShortestNumber(resolution), resolution},
      TextOf(target.Text),
      {SignificantText(abundance, kAbundanceDigits), abundance},
      {SignificantText(signal, kShownDigits), signal},
      CountOf(ranking.InWindow),
      CountOf(ranking.Unresolved),
      NeededOf(needed),
      std::move(worst),
      {ShareOf(bias).Text + " (" + ShareOf(low).Text + "-" + ShareOf(high).Text + ")", ShareOf(bias).Value},
      {"", ShareOf(low).Value},
      {"", ShareOf(high).Value},
      ShareOf(Figure(ranking.Precision)),
      ShareOf(Figure(ranking.Figure)),
      {"", answer.Recommended == index},
  };
}

std::vector<TableColumn> WindowColumns() {
  return {
      {"isotope", "isotope", false, Audience::kEveryone},
      {"formula", "interference", false, Audience::kEveryone},
      {"class", "class", false, Audience::kEveryone},
      {"basis", "predicted from", false, Audience::kEveryone},
      {"apparent_ug_per_l", "reads as (ug/L)", true, Audience::kEveryone},
      {"needed_resolution", "needs R", true, Audience::kEveryone},
      {"verdict", "verdict", false, Audience::kEveryone},
      {"remaining", "left (%)", true, Audience::kEveryone},
  };
}

// The analyte's concentration a row alone reads as, with the model's
// range: "0.27 (0.09-0.8)".
TableCell ApparentOf(const Prediction& predicted, const Target& target, double analyteUgPerL) {
  if (!target.Signal || !(*target.Signal > 0.0)) return {"-", std::monostate{}};
  const double apparent = predicted.Cps / *target.Signal * analyteUgPerL;
  const double shown = Figure(apparent);
  return {SignificantText(shown, kShownDigits) + " (" +
              SignificantText(Figure(apparent / predicted.Factor), kShownDigits) + "-" +
              SignificantText(Figure(apparent * predicted.Factor), kShownDigits) + ")",
          shown};
}

TableSection WindowsSection(const ChooseQuery& query, const ChooseAnswer& answer) {
  TableSection section;
  section.Columns = WindowColumns();
  section.Folded = true;
  section.Before.push_back(
      "In each window, the interferences with a predicted signal (\"reads as\": the analyte's concentration it "
      "alone would read as; \"left\": what R leaves of it, over the isotope's signal):");
  const double analyte = query.Search.Predict->Conditions.AnalyteUgPerL;
  for (const IsotopeWindow& window : answer.Isotopes) {
    for (const InterferenceRow& row : window.Answer.Rows) {
      if (!row.Predicted || !(Figure(row.Predicted->Cps) > 0.0)) continue;
      const Prediction& predicted = *row.Predicted;
      const double remaining = Figure(row.Separated ? row.Separated->RemainingPercent / 100.0 : 0.0);
      section.Rows.push_back({
          TextOf(window.Answer.Of.Text),
          TextOf(row.Notation),
          TextOf(std::string(row.Class->Name)),
          {BasisText(predicted) + (predicted.OfAnalyte ? ", the analyte's own" : ""), predicted.Basis},
          ApparentOf(predicted, window.Answer.Of, analyte),
          NeededOf(RowNeeds(row)),
          row.Separated ? TextOf(VerdictName(row.Separated->Kind)) : TableCell{"-", std::monostate{}},
          ShareOf(remaining),
      });
      section.Marked.push_back(!row.Resolved.value_or(!(row.Signal > 0.0)));
    }
  }
  section.WhenEmpty = "no interference in the windows has a predicted signal";
  section.After.push_back(kChooseNote);
  return section;
}

}  // namespace

std::vector<TableColumn> ChoiceColumns() {
  return {
      {"element", "element", false, Audience::kPrograms},
      {"resolution", "resolution", true, Audience::kPrograms},
      {"isotope", "isotope", false, Audience::kEveryone},
      {"abundance_percent", "abundance (%)", true, Audience::kEveryone},
      {"signal_cps", "signal (counts/s)", true, Audience::kEveryone},
      {"interference_count", "in window", true, Audience::kEveryone},
      {"unresolved_count", "left by R", true, Audience::kEveryone},
      {"needed_resolution", "needs R", true, Audience::kEveryone},
      {"worst", "most of the bias", false, Audience::kEveryone},
      {"bias", "bias (%)", true, Audience::kEveryone},
      {"bias_low", "bias, low (%)", true, Audience::kPrograms},
      {"bias_high", "bias, high (%)", true, Audience::kPrograms},
      {"precision", "precision (%)", true, Audience::kEveryone},
      {"figure", "figure (%)", true, Audience::kEveryone},
      {"recommended", "recommended", false, Audience::kPrograms},
  };
}

std::vector<TableSection> ChoiceSections(const ChooseQuery& query, const ChooseAnswer& answer) {
  TableSection isotopes;
  isotopes.Lines = ChoiceLines(query, answer);
  for (std::size_t i = 0; i < answer.Isotopes.size(); ++i) {
    isotopes.Rows.push_back(IsotopeRow(query, answer, i));
    isotopes.Marked.push_back(answer.Isotopes[i].Ranking.Unresolved > 0);
  }
  isotopes.Chosen = answer.Recommended;
  isotopes.WhenEmpty = "no isotopes";
  isotopes.After.push_back(answer.Verdict);
  isotopes.After.push_back(
      "bias: what R leaves of the interferences, over the isotope's own signal (the model's range); precision: "
      "counting statistics of its signal; figure: the two in quadrature.");
  std::vector<TableSection> sections;
  sections.push_back(std::move(isotopes));
  sections.push_back(WindowsSection(query, answer));
  return sections;
}

}  // namespace kalvo::analysis
