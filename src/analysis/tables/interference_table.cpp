#include "analysis/tables/interference_table.hpp"
#include "analysis/documents/sample_document.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <variant>

#include "analysis/figures/figures.hpp"
#include "analysis/interferences/row_separation.hpp"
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

std::string ComponentsText(const std::vector<ComponentChoice>& components) {
  std::string text;
  for (const ComponentChoice& component : components) {
    if (!text.empty()) text += ", ";
    text += component.Of.Symbol;
    if (component.MinimumPercent) text.append(":").append(ShortestNumber(*component.MinimumPercent));
  }
  return text.empty() ? "none" : text;
}

// Over what `to` held, keeping its room (by clear and append: GCC 12 takes
// an inlined assign of a short literal for an overlapping copy).
void AssignText(std::string& to, std::string_view text) {
  to.clear();
  to.append(text);
}

// The formula's isotopes in its order, a space between: "40Ar 16O".
void AppendIsotopeList(std::string& text, const Formula& formula) {
  const std::size_t start = text.size();
  for (const FormulaIsotope& isotope : formula.Isotopes) {
    if (text.size() > start) text += ' ';
    AppendInteger(text, isotope.MassNumber);
    text.append(isotope.Symbol);
  }
}

// A row's cells written over those it held, column by column: a streamed
// answer's sections keep their rows, and each cell's texts their room, so
// that most rows are made without a heap allocation.
class CellWriter {
 public:
  explicit CellWriter(TableRow& cells) : Cells_(cells) {}
  ~CellWriter() { Cells_.resize(At_); }
  CellWriter(const CellWriter&) = delete;
  CellWriter& operator=(const CellWriter&) = delete;

  // A text, the same for people and programs.
  void Text(std::string_view text) {
    TableCell& cell = Next();
    AssignText(cell.Text, text);
    SetText(cell.Value, text);
  }
  // What people read beside what programs get.
  void Shown(std::string_view shown, std::string_view value) {
    TableCell& cell = Next();
    AssignText(cell.Text, shown);
    SetText(cell.Value, value);
  }
  void Shown(std::string_view shown, double value) { Set(shown, value); }
  void Shown(std::string_view shown, bool value) { Set(shown, value); }
  void Shown(std::string_view shown, std::monostate value) { Set(shown, value); }
  void Integer(std::int64_t value) {
    TableCell& cell = Next();
    cell.Text.clear();
    AppendInteger(cell.Text, value);
    cell.Value = value;
  }
  // A figure, with its text for people made only where someone reads it.
  template <typename Write>
  void Number(double value, bool texts, const Write& write) {
    TableCell& cell = Next();
    if (texts) {
      cell.Text = write();
    } else {
      cell.Text.clear();
    }
    cell.Value = value;
  }
  void Empty() { Set("", std::monostate{}); }
  // A number with its shortest text (ShortestNumber) made once by the
  // caller, the same on many rows: people and the CSV both get that text.
  void Figure(std::string_view shortest, double value) { Set(shortest, value); }
  void IsotopeList(const Formula& formula) {
    TableCell& cell = Next();
    cell.Text.clear();
    AppendIsotopeList(cell.Text, formula);
    SetText(cell.Value, cell.Text);
  }

 private:
  TableCell& Next() {
    if (At_ == Cells_.size()) Cells_.emplace_back();
    return Cells_[At_++];
  }
  static void SetText(CellValue& value, std::string_view text) {
    if (auto* held = std::get_if<std::string>(&value)) {
      AssignText(*held, text);
    } else {
      value.emplace<std::string>(text);
    }
  }

  template <typename Value>
  void Set(std::string_view shown, Value value) {
    TableCell& cell = Next();
    AssignText(cell.Text, shown);
    cell.Value = value;
  }

  TableRow& Cells_;
  std::size_t At_ = 0;
};

// The cells people read of a row, for the text form, appended to one
// piece of text for the whole section (TextRows) a cell after another: no
// string is kept for each, and the columns for programs alone are left
// empty.
class PeopleTextWriter {
 public:
  PeopleTextWriter(const std::vector<TableColumn>& columns, TextRows& rows) : Columns_(columns), Rows_(rows) {}
  ~PeopleTextWriter() {
    // A row has a cell a column, whatever it wrote.
    for (; At_ < Columns_.size(); ++At_) Rows_.EndCell();
  }
  PeopleTextWriter(const PeopleTextWriter&) = delete;
  PeopleTextWriter& operator=(const PeopleTextWriter&) = delete;

  void Text(std::string_view text) { Shown(text); }
  template <typename Value>
  void Shown(std::string_view shown, const Value&) {
    Shown(shown);
  }
  void Integer(std::int64_t value) {
    if (Seen()) AppendInteger(Rows_.Text(), value);
    End();
  }
  template <typename Write>
  void Number(double, bool texts, const Write& write) {
    if (Seen() && texts) Rows_.Text().append(write());
    End();
  }
  void Empty() { Shown(""); }
  void Figure(std::string_view shortest, double) { Shown(shortest); }
  void IsotopeList(const Formula& formula) {
    if (Seen()) AppendIsotopeList(Rows_.Text(), formula);
    End();
  }

 private:
  void Shown(std::string_view shown) {
    if (Seen()) Rows_.Text().append(shown);
    End();
  }
  // Whether people see the next cell: its text is kept only then.
  bool Seen() const { return At_ < Columns_.size() && Columns_[At_].For != Audience::kPrograms; }
  void End() {
    if (At_ < Columns_.size()) Rows_.EndCell();
    ++At_;
  }

  const std::vector<TableColumn>& Columns_;
  TextRows& Rows_;
  std::size_t At_ = 0;
};

// A row's fields for programs appended straight to the CSV's text, in the
// calls CellWriter takes: no cell is made, and the columns for people
// alone are passed over.
class CsvRowWriter {
 public:
  CsvRowWriter(const std::vector<TableColumn>& columns, std::string& text) : Columns_(columns), Text_(text) {}
  void Start() {
    At_ = 0;
    First_ = true;
  }
  void End() { Text_.push_back('\n'); }

  void Text(std::string_view text) {
    if (Field()) AppendCsvText(Text_, text);
  }
  void Shown(std::string_view, std::string_view value) { Text(value); }
  void Shown(std::string_view, double value) {
    if (Field()) AppendCsvNumber(Text_, value);
  }
  void Shown(std::string_view, bool value) {
    if (Field()) Text_.append(value ? "true" : "false");
  }
  void Shown(std::string_view, std::monostate) { Field(); }
  void Integer(std::int64_t value) {
    if (Field()) AppendInteger(Text_, value);
  }
  template <typename Write>
  void Number(double value, bool, const Write&) {
    Shown(std::string_view(), value);
  }
  void Empty() { Field(); }
  void Figure(std::string_view shortest, double) {
    if (Field()) Text_.append(shortest);
  }
  void IsotopeList(const Formula& formula) {
    if (!Field()) return;
    Scratch_.clear();
    AppendIsotopeList(Scratch_, formula);
    AppendCsvText(Text_, Scratch_);
  }

 private:
  // Whether the next column is for programs, with the comma before its
  // field written when it is.
  bool Field() {
    const std::size_t at = At_++;
    if (at >= Columns_.size() || Columns_[at].For == Audience::kPeople) return false;
    if (!First_) Text_.push_back(',');
    First_ = false;
    return true;
  }

  const std::vector<TableColumn>& Columns_;
  std::string& Text_;
  std::string Scratch_;
  std::size_t At_ = 0;
  bool First_ = true;
};

// Every combination listed under a rule: a column says which template each
// row fits.
bool ShowsTemplates(const InterferenceQuery& query) { return query.Forming && query.EveryCombination; }

// The target's figures that every row of its table repeats, made once.
struct TargetFigures {
  std::string Mass;
  std::optional<double> Mz;
  std::string MzText;
};

TargetFigures FiguresOf(const InterferenceQuery& query, const Target& target) {
  TargetFigures figures{ShortestNumber(target.Mass), TargetMz(target, query.ElectronMass), ""};
  if (figures.Mz) figures.MzText = ShortestNumber(*figures.Mz);
  return figures;
}

// Predictions are orders of magnitude: two figures say what they know.
constexpr int kPredictionDigits = 2;

template <typename Cells>
void WritePrediction(Cells& cells, const InterferenceRow& row, const Target& target, double analyteUgPerL) {
  if (!row.Predicted) {
    cells.Shown("-", std::monostate{});
    cells.Shown("-", std::monostate{});
    cells.Empty();
    cells.Empty();
    cells.Empty();
    return;
  }
  const Prediction& predicted = *row.Predicted;
  cells.Shown(SignificantText(predicted.Cps, kPredictionDigits), RoundedSignificant(predicted.Cps, 3));
  if (target.Signal && *target.Signal > 0.0) {
    const double apparent = predicted.Cps / *target.Signal * analyteUgPerL;
    const double low = apparent / predicted.Factor;
    const double high = apparent * predicted.Factor;
    cells.Shown(SignificantText(apparent, kPredictionDigits) + " (" + SignificantText(low, kPredictionDigits) + "-" +
                    SignificantText(high, kPredictionDigits) + ")",
                RoundedSignificant(apparent, 3));
    cells.Shown("", RoundedSignificant(low, 3));
    cells.Shown("", RoundedSignificant(high, 3));
  } else {
    cells.Shown("-", std::monostate{});
    cells.Empty();
    cells.Empty();
  }
  cells.Text(BasisText(predicted));
}

// A row's cells, column by column, to either writer: the one definition of
// what each column of the table holds.
template <typename Cells>
void WriteRowCells(Cells& cells, const InterferenceQuery& query, const Target& target, const InterferenceRow& row,
                   bool raised, bool texts, const TargetFigures& figures) {
  const std::optional<double>& power = row.Away.ResolvingPower;
  cells.Text(target.Text);
  cells.Figure(figures.Mass, target.Mass);
  if (figures.Mz) {
    cells.Figure(figures.MzText, *figures.Mz);
  } else {
    cells.Empty();
  }
  if (raised) {
    cells.Shown(RaisedFormula(row.Notation), row.Notation);
  } else {
    cells.Text(row.Notation);
  }
  if (row.LibraryFormula) {
    cells.Text(*row.LibraryFormula);
  } else {
    cells.Empty();
  }
  cells.Number(row.Mass, texts, [&] { return FixedText(row.Mass, kMassPlaces); });
  if (row.Mz) {
    cells.Number(*row.Mz, texts, [&] { return FixedText(*row.Mz, kMassPlaces); });
  } else {
    cells.Shown("-", std::monostate{});
  }
  cells.Number(row.AbundancePercent, texts, [&] { return SignificantText(row.AbundancePercent, kAbundanceDigits); });
  if (row.LibraryAbundancePercent) {
    cells.Number(*row.LibraryAbundancePercent, texts, [&] { return ShortestNumber(*row.LibraryAbundancePercent); });
  } else {
    cells.Empty();
  }
  cells.Integer(row.Orderings);
  cells.Text(row.Class->Name);
  if (row.Template) {
    cells.Text(row.Template->Name);
  } else {
    cells.Shown(query.Forming ? "none" : "", std::monostate{});
  }
  cells.Shown(row.Tail ? "tail" : "", row.Tail);
  cells.Text(row.Source);
  cells.Integer(row.IsotopeCount);
  cells.Integer(row.Written.Charge);
  cells.IsotopeList(row.Written);
  cells.Number(row.Away.DeltaMass, texts, [&] { return SignedFixedText(row.Away.DeltaMass, kMassPlaces); });
  if (row.Away.DeltaPpm) {
    cells.Number(*row.Away.DeltaPpm, texts, [&] { return SignedFixedText(*row.Away.DeltaPpm, kPpmPlaces); });
  } else {
    cells.Shown("-", std::monostate{});
  }
  // Rounded up: a resolving power that is enough is never shown below
  // what it takes (2501.3 is 2502).
  if (power) {
    cells.Number(*power, texts, [&] { return FixedText(std::ceil(*power), 0); });
  } else {
    cells.Shown("-", std::monostate{});
  }
  // "any" where no resolving power is needed, "none" where none is enough.
  if (row.Needs.Any) {
    cells.Shown("any", 0.0);
  } else if (row.Needs.Value) {
    cells.Number(*row.Needs.Value, texts, [&] { return FixedText(*row.Needs.Value, 0); });
  } else {
    cells.Shown("none", std::monostate{});
  }
  if (query.Resolution) {
    const bool resolved = row.Resolved.value_or(false);
    cells.Shown(resolved ? "yes" : "no", resolved);
    if (row.Separated) {
      cells.Text(VerdictName(row.Separated->Kind));
    } else {
      cells.Empty();
    }
  }
  if (query.Predict) WritePrediction(cells, row, target, query.Predict->Conditions.AnalyteUgPerL);
}

}  // namespace

std::vector<TableColumn> InterferenceColumns(const InterferenceQuery& query) {
  std::vector<TableColumn> columns = {
      {"target", "target", false, Audience::kPrograms},
      {"target_mass", "target mass", true, Audience::kPrograms},
      {"target_mz", "target m/z", true, Audience::kPrograms},
      {"formula", "formula", false, Audience::kEveryone},
      {"library_formula", "library formula", false, Audience::kPrograms},
      {"mass", "mass (u)", true, Audience::kEveryone},
      {"mz", "m/z (u)", true, Audience::kEveryone},
      {"abundance_percent", "abundance (%)", true, Audience::kEveryone},
      {"library_abundance_percent", "library abundance (%)", true, Audience::kPrograms},
      {"orderings", "orderings", true, Audience::kPrograms},
      {"class", "class", false, Audience::kEveryone},
  };
  // Programs always get the template; people when it is news.
  columns.push_back({"template", "template", false, ShowsTemplates(query) ? Audience::kEveryone : Audience::kPrograms});
  const std::vector<TableColumn> rest = {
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
  columns.insert(columns.end(), rest.begin(), rest.end());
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

TableSection InterferenceSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised, bool texts) {
  TableSection section;
  FillInterferenceSection(query, answer, raised, texts, section);
  return section;
}

namespace {

// What the rows are: the ions that form by the templates, or every
// combination with the template each fits.
std::string ListingLine(const InterferenceQuery& query) {
  const std::string& path = query.Forming->Templates().Path;
  const std::string file = path == "bundled" ? "data/ion-templates.csv" : path;
  if (query.EveryCombination) return "listed: every combination; template: the one of " + file + " each fits, if any";
  return "listed: the ions that form, by the templates of " + file + " and the blank's plasma species";
}

// What a target's section says above its rows.
void FillSectionLines(const InterferenceQuery& query, const TargetAnswer& answer, TableSection& section) {
  section.Lines.clear();
  section.Before.clear();
  section.Marked.clear();
  section.Chosen.reset();
  section.After.clear();
  section.Columns.clear();
  section.Folded = false;
  const Target& target = answer.Of;
  std::string heading = "Interferences within " + ShortestNumber(kWindowHalfWidth) + " u of " + target.Text;
  // The target's own ion at its m/z, as its rows carry theirs.
  const std::optional<double> mz = TargetMz(target, query.ElectronMass);
  if (target.Isotope) {
    heading += " (" + ShortestNumber(target.Mass) + " u";
    if (mz) heading += "; " + target.Text + "+ at m/z " + FixedText(*mz, kMassPlaces);
    heading += ")";
  } else if (mz) {
    heading += " (m/z " + FixedText(*mz, kMassPlaces) + ")";
  }
  heading += ", abundance at least " + ShortestNumber(query.ThresholdPercent) + " %";
  section.Lines.push_back(std::move(heading));
  std::string charges;
  if (query.SinglyCharged) charges = "1";
  if (query.DoublyCharged) charges += charges.empty() ? "2" : " and 2";
  section.Lines.push_back("ions of up to " + std::to_string(query.MaxAtoms) + " atoms, charge " + charges);
  section.Lines.push_back("components: " + ComponentsText(query.Components) +
                          "; interference file: " + query.InterferencePath.value_or("none"));
  if (query.Forming) section.Lines.push_back(ListingLine(query));
  if (query.Resolution) {
    const PeakModel model = PeakModelOf(query);
    section.Lines.push_back("R " + ShortestNumber(*query.Resolution) + ", " + InstrumentName(model.Constants.Kind) +
                            " (" + ResolutionDefinition(model.Constants.Kind) +
                            "): " + std::to_string(answer.ResolvedCount.value_or(0)) + " of " +
                            std::to_string(answer.Rows.size()) + " leave below " +
                            ShortestNumber(model.TolerancePercent) + " % of the target's signal");
  }
  if (query.Predict) {
    const Sample& sample = query.Predict->Conditions;
    std::string line = "predicted for " + ShortestNumber(sample.AnalyteUgPerL) + " ug/L of the analyte on a " +
                       InstrumentName(sample.Kind);
    const double transmission = TransmissionOf(query);
    if (transmission < 1.0) {
      line += ", which passes " + ShortestNumber(RoundedSignificant(transmission * 100.0, 2)) +
              " % of its low-resolution signal at R " + ShortestNumber(*query.Resolution);
    }
    if (target.Signal && target.Isotope)
      line += "; " + target.Text + " gives " + SignificantText(*target.Signal, 2) + " counts/s";
    section.Lines.push_back(line + "; \"reads as\": the analyte's concentration a row alone reads as, with its range");
    section.Lines.push_back(ProfileLine(*query.Predict));
  }
  section.WhenEmpty = "no interferences found";
}

}  // namespace

void FillInterferenceSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised, bool texts,
                             TableSection& section) {
  FillSectionLines(query, answer, section);
  // The rows kept, each with the room its cells had.
  section.Rows.resize(answer.Rows.size());
  const TargetFigures figures = FiguresOf(query, answer.Of);  // on every row
  for (std::size_t r = 0; r < answer.Rows.size(); ++r) {
    const InterferenceRow& row = answer.Rows[r];
    CellWriter cells(section.Rows[r]);
    WriteRowCells(cells, query, answer.Of, row, raised, texts, figures);
    section.Marked.push_back(query.Resolution && !row.Resolved.value_or(false));
  }
}

void FillInterferenceTextSection(const InterferenceQuery& query, const TargetAnswer& answer, bool raised,
                                 const std::vector<TableColumn>& columns, TableSection& section, TextRows& rows) {
  FillSectionLines(query, answer, section);
  section.Rows.clear();
  rows.Clear();
  const TargetFigures figures = FiguresOf(query, answer.Of);  // on every row
  for (const InterferenceRow& row : answer.Rows) {
    PeopleTextWriter cells(columns, rows);
    WriteRowCells(cells, query, answer.Of, row, raised, true, figures);
  }
}

void AppendInterferenceCsvRows(const InterferenceQuery& query, const std::vector<TableColumn>& columns,
                               const TargetAnswer& answer, std::string& text) {
  CsvRowWriter fields(columns, text);
  const TargetFigures figures = FiguresOf(query, answer.Of);  // on every row
  for (const InterferenceRow& row : answer.Rows) {
    fields.Start();
    WriteRowCells(fields, query, answer.Of, row, false, false, figures);
    fields.End();
  }
}

}  // namespace kalvo::analysis
