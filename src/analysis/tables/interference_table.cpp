#include "analysis/tables/interference_table.hpp"

#include <array>
#include <iterator>

#include "analysis/answers/row_separation.hpp"
#include "analysis/names/figures.hpp"
#include "analysis/names/instrument.hpp"
#include "analysis/peaks/peak_model.hpp"
#include "analysis/peaks/separation.hpp"

namespace kalvo::analysis {
namespace {

// Digits people see: masses to the micro-u, abundances to four significant
// digits, distances in ppm to a tenth.
constexpr int kMassPlaces = 6;
constexpr int kAbundanceDigits = 4;
constexpr int kPpmPlaces = 1;

TableCell TextOf(const std::string& text) { return {text, text}; }

TableCell NumberOf(double value, std::string text) { return {std::move(text), value}; }

std::string ComponentsText(const std::vector<ComponentChoice>& components) {
  std::string text;
  for (const ComponentChoice& component : components) {
    if (!text.empty()) text += ", ";
    text += component.Of.Symbol;
    if (component.MinimumPercent) text += ":" + ShortestNumber(*component.MinimumPercent);
  }
  return text.empty() ? "none" : text;
}

// The formula's isotopes in its order, a space between: "40Ar 16O".
std::string IsotopeList(const Formula& formula) {
  std::string text;
  for (const FormulaIsotope& isotope : formula.Isotopes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(isotope.MassNumber) + isotope.Symbol;
  }
  return text;
}

// The cells every row has, whatever the question.
constexpr std::size_t kCellsOfEveryRow = 19;

// Predictions are orders of magnitude: two figures say what they know.
constexpr int kPredictionDigits = 2;

void AppendPrediction(TableRow& cells, const InterferenceRow& row, const Target& target, double analyteUgPerL) {
  if (!row.Predicted) {
    cells.insert(cells.end(), {TableCell{"-", std::monostate{}}, TableCell{"-", std::monostate{}}, {}, {}, {}});
    return;
  }
  const Prediction& predicted = *row.Predicted;
  cells.push_back(NumberOf(RoundedSignificant(predicted.Cps, 3), SignificantText(predicted.Cps, kPredictionDigits)));
  if (target.Signal && *target.Signal > 0.0) {
    const double apparent = predicted.Cps / *target.Signal * analyteUgPerL;
    const double low = apparent / predicted.Factor;
    const double high = apparent * predicted.Factor;
    cells.push_back(NumberOf(RoundedSignificant(apparent, 3),
                             SignificantText(apparent, kPredictionDigits) + " (" + SignificantText(low, kPredictionDigits) +
                                 "-" + SignificantText(high, kPredictionDigits) + ")"));
    cells.push_back(NumberOf(RoundedSignificant(low, 3), ""));
    cells.push_back(NumberOf(RoundedSignificant(high, 3), ""));
  } else {
    cells.insert(cells.end(), {TableCell{"-", std::monostate{}}, {}, {}});
  }
  cells.push_back(TextOf(predicted.Basis));
}

}  // namespace

std::vector<TableColumn> InterferenceColumns(const InterferenceQuery& query) {
  std::vector<TableColumn> columns = {
      {"target", "target", false, Audience::kPrograms},
      {"target_mass", "target mass", true, Audience::kPrograms},
      {"formula", "formula", false, Audience::kEveryone},
      {"library_formula", "library formula", false, Audience::kPrograms},
      {"mass", "mass (u)", true, Audience::kEveryone},
      {"mz", "m/z (u)", true, Audience::kEveryone},
      {"abundance_percent", "abundance (%)", true, Audience::kEveryone},
      {"library_abundance_percent", "library abundance (%)", true, Audience::kPrograms},
      {"orderings", "orderings", true, Audience::kPrograms},
      {"class", "class", false, Audience::kEveryone},
      {"tail", "tail", false, Audience::kEveryone},
      {"source", "source", false, Audience::kPrograms},
      {"isotope_count", "isotopes", true, Audience::kPrograms},
      {"charge", "charge", true, Audience::kPrograms},
      {"isotope_list", "isotope list", false, Audience::kPrograms},
      {"delta_mass", "delta (u)", true, Audience::kEveryone},
      {"delta_ppm", "delta (ppm)", true, Audience::kEveryone},
      {"resolving_power", "m/dm", true, Audience::kEveryone},
      {"needed_resolution", "needs R", true, Audience::kEveryone},
  };
  if (query.Resolution) {
    columns.push_back({"resolved", "resolved", false, Audience::kEveryone});
    columns.push_back({"verdict", "verdict", false, Audience::kEveryone});
  }
  if (query.Predict) {
    columns.push_back({"predicted_cps", "predicted (counts/s)", true, Audience::kEveryone});
    columns.push_back({"apparent_ug_per_l", "reads as (ug/L)", true, Audience::kEveryone});
    columns.push_back({"low_ug_per_l", "low (ug/L)", true, Audience::kPrograms});
    columns.push_back({"high_ug_per_l", "high (ug/L)", true, Audience::kPrograms});
    columns.push_back({"basis", "predicted from", false, Audience::kEveryone});
  }
  return columns;
}

TableSection InterferenceSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised,
                                 bool texts) {
  TableSection section;
  FillInterferenceSection(query, answer, raised, texts, section);
  return section;
}

void FillInterferenceSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised, bool texts,
                             TableSection& section) {
  section.Lines.clear();
  section.Before.clear();
  section.Marked.clear();
  section.Chosen.reset();
  section.After.clear();
  section.Columns.clear();
  section.Folded = false;
  const Target& target = answer.Of;
  std::string heading = "Interferences within " + ShortestNumber(kWindowHalfWidth) + " u of " + target.Text;
  if (target.Isotope) heading += " (" + ShortestNumber(target.Mass) + " u)";
  heading += ", abundance at least " + ShortestNumber(query.ThresholdPercent) + " %";
  section.Lines.push_back(std::move(heading));
  std::string charges;
  if (query.SinglyCharged) charges = "1";
  if (query.DoublyCharged) charges += charges.empty() ? "2" : " and 2";
  section.Lines.push_back("ions of up to " + std::to_string(query.MaxAtoms) + " atoms, charge " + charges);
  section.Lines.push_back("components: " + ComponentsText(query.Components) +
                          "; interference file: " + query.InterferencePath.value_or("none"));
  if (query.Resolution) {
    const PeakModel model = PeakModelOf(query);
    section.Lines.push_back("R " + ShortestNumber(*query.Resolution) + ", " + InstrumentName(model.Constants.Kind) +
                            " (" + ResolutionDefinition(model.Constants.Kind) + "): " +
                            std::to_string(answer.ResolvedCount.value_or(0)) + " of " +
                            std::to_string(answer.Rows.size()) + " leave below " +
                            ShortestNumber(model.TolerancePercent) + " % of the target's signal");
  }
  if (query.Predict) {
    const Sample& sample = query.Predict->Conditions;
    std::string line = "predicted for " + ShortestNumber(sample.AnalyteUgPerL) + " ug/L of the analyte on a " +
                       InstrumentName(sample.Kind);
    if (target.Signal && target.Isotope) line += "; " + target.Text + " gives " + SignificantText(*target.Signal, 2) +
                                                 " counts/s";
    section.Lines.push_back(line + "; \"reads as\": the analyte's concentration a row alone reads as, with its range");
  }
  section.WhenEmpty = "no interferences found";
  // The rows kept, each with the room its cells had.
  section.Rows.resize(answer.Rows.size());
  const std::size_t columns = InterferenceColumns(query).size();
  const std::string targetMass = ShortestNumber(target.Mass);  // on every row
  // A figure's text for people, or none for a table that only programs read.
  const auto shown = [texts](const auto& write) { return texts ? write() : std::string(); };
  for (std::size_t r = 0; r < answer.Rows.size(); ++r) {
    const InterferenceRow& row = answer.Rows[r];
    const std::optional<double>& power = row.Away.ResolvingPower;
    // Made in place and moved into the row: a list would copy each cell.
    std::array<TableCell, kCellsOfEveryRow> first = {
        TextOf(target.Text),
        NumberOf(target.Mass, targetMass),
        {raised ? RaisedFormula(row.Notation) : row.Notation, row.Notation},
        row.LibraryFormula ? TextOf(*row.LibraryFormula) : TableCell{},
        NumberOf(row.Mass, shown([&] { return FixedText(row.Mass, kMassPlaces); })),
        row.Mz ? NumberOf(*row.Mz, shown([&] { return FixedText(*row.Mz, kMassPlaces); })) : TableCell{"-", std::monostate{}},
        NumberOf(row.AbundancePercent, shown([&] { return SignificantText(row.AbundancePercent, kAbundanceDigits); })),
        row.LibraryAbundancePercent
            ? NumberOf(*row.LibraryAbundancePercent, shown([&] { return ShortestNumber(*row.LibraryAbundancePercent); }))
            : TableCell{},
        {std::to_string(row.Orderings), static_cast<std::int64_t>(row.Orderings)},
        TextOf(std::string(row.Class->Name)),
        {row.Tail ? "tail" : "", row.Tail},
        TextOf(row.Source),
        {std::to_string(row.IsotopeCount), static_cast<std::int64_t>(row.IsotopeCount)},
        {std::to_string(row.Written.Charge), static_cast<std::int64_t>(row.Written.Charge)},
        TextOf(IsotopeList(row.Written)),
        NumberOf(row.Away.DeltaMass, shown([&] { return SignedFixedText(row.Away.DeltaMass, kMassPlaces); })),
        row.Away.DeltaPpm ? NumberOf(*row.Away.DeltaPpm, shown([&] { return SignedFixedText(*row.Away.DeltaPpm, kPpmPlaces); }))
                          : TableCell{"-", std::monostate{}},
        power ? NumberOf(*power, shown([&] { return FixedText(*power, 0); })) : TableCell{"-", std::monostate{}},
        // "any" where no resolving power is needed, "none" where none is enough.
        row.Needs.Any     ? TableCell{"any", 0.0}
        : row.Needs.Value ? NumberOf(*row.Needs.Value, shown([&] { return FixedText(*row.Needs.Value, 0); }))
                          : TableCell{"none", std::monostate{}},
    };
    TableRow& cells = section.Rows[r];
    cells.clear();
    cells.reserve(columns);
    cells.insert(cells.end(), std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()));
    if (query.Resolution) {
      const bool resolved = row.Resolved.value_or(false);
      cells.push_back({resolved ? "yes" : "no", resolved});
      if (row.Separated) {
        cells.push_back(TextOf(VerdictName(row.Separated->Kind)));
      } else {
        cells.push_back({});
      }
    }
    if (query.Predict) AppendPrediction(cells, row, target, query.Predict->Conditions.AnalyteUgPerL);
    section.Marked.push_back(query.Resolution && !row.Resolved.value_or(false));
  }
}

}  // namespace kalvo::analysis
