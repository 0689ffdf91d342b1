#include "analysis/formulas/formula_document.hpp"

#include <cstdint>

#include "analysis/documents/json_writer.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/names/notation.hpp"

namespace kalvo::analysis {
namespace {

// The digits people read: masses to the micro-u, as the interference
// tables give them; abundances to four significant digits.
constexpr int kMassPlaces = 6;
constexpr int kAbundanceDigits = 4;
// An isotopologue of more atoms than this is shown counted.
constexpr std::int64_t kMostSpelledAtoms = 8;

void WriteIsotopologue(JsonWriter& json, const FormulaIsotopologue& isotopologue) {
  json.BeginObject();
  json.Key("formula").String(isotopologue.Notation());
  json.Key("counted").String(isotopologue.Counted());
  json.Key("isotopes").BeginArray();
  for (const IsotopologueAtoms& atoms : isotopologue.Atoms) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("symbol").String(atoms.Isotope.Of.Symbol);
    json.Key("mass_number").Integer(atoms.Isotope.MassNumber);
    json.Key("count").Integer(atoms.Count);
    json.EndObject();
  }
  json.EndArray();
  json.Key("charge").Integer(isotopologue.Charge);
  json.Key("mass").Number(isotopologue.Mass);
  json.Key("mz").OptionalNumber(isotopologue.Mz);
  json.Key("nominal_mass").Integer(isotopologue.NominalMass);
  json.Key("abundance_percent").Number(isotopologue.AbundancePercent);
  json.EndObject();
}

// The text people read of an isotopologue: the notation, or counted when
// long.
std::string ShownFormula(const FormulaIsotopologue& isotopologue, bool raised) {
  if (isotopologue.AtomCount() > kMostSpelledAtoms) return isotopologue.Counted();
  const std::string notation = isotopologue.Notation();
  return raised ? RaisedFormula(notation) : notation;
}

std::string MzText(const FormulaIsotopologue& isotopologue) {
  return isotopologue.Mz ? std::string("m/z ") + FixedText(*isotopologue.Mz, kMassPlaces)
                         : "no m/z (no constants file)";
}

std::string ChargeWords(int charge) {
  std::string words(charge > 0 ? "+" : "");
  words.append(std::to_string(charge));
  return words;
}

TableRow RowOf(const FormulaIsotopologue& isotopologue, bool raised) {
  return {
      {ShownFormula(isotopologue, raised), isotopologue.Notation()},
      {FixedText(isotopologue.Mass, kMassPlaces), isotopologue.Mass},
      isotopologue.Mz ? TableCell{FixedText(*isotopologue.Mz, kMassPlaces), *isotopologue.Mz}
                      : TableCell{"-", std::monostate{}},
      {std::to_string(isotopologue.NominalMass), isotopologue.NominalMass},
      {SignificantText(isotopologue.AbundancePercent, kAbundanceDigits), isotopologue.AbundancePercent},
  };
}

}  // namespace

Outcome<std::string> FormulaDocument(const std::string& elementsFile, const FormulaQuery& query,
                                     const FormulaAnswer& answer) {
  const WrittenFormula& formula = query.Formula;
  JsonWriter json;
  json.BeginObject();
  json.Key("elements_file").String(elementsFile);
  json.Key("electron_mass").OptionalNumber(query.ElectronMass);
  json.Key("formula").BeginObject();
  json.Key("text").String(query.Typed);
  json.Key("read_as").String(formula.Text());
  json.Key("charge").Integer(formula.Charge);
  json.Key("atoms").Integer(formula.AtomCount());
  json.Key("isotopic").Bool(formula.Isotopic());
  json.Key("parts").BeginArray();
  for (const FormulaPart& part : formula.Parts) {
    json.BeginObject(JsonWriter::Layout::kOneLine);
    json.Key("symbol").String(part.Of.Symbol);
    json.Key("mass_number");
    if (part.MassNumber == 0) {
      json.Null();
    } else {
      json.Integer(part.MassNumber);
    }
    json.Key("count").Integer(part.Count);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  json.Key("mass").Number(answer.Main.Mass);
  json.Key("mz").OptionalNumber(answer.Main.Mz);
  json.Key("nominal_mass").Integer(answer.Main.NominalMass);
  json.Key("average_mass").Number(answer.AverageMass);
  json.Key("main");
  WriteIsotopologue(json, answer.Main);
  json.Key("most_abundant");
  WriteIsotopologue(json, answer.MostAbundant);
  json.Key("threshold_percent").Number(query.ThresholdPercent);
  json.Key("pattern");
  if (formula.Isotopic()) {
    json.Null();
  } else {
    json.BeginArray();
    for (const FormulaIsotopologue& row : answer.Pattern) WriteIsotopologue(json, row);
    json.EndArray();
  }
  json.Key("pattern_percent").Number(formula.Isotopic() ? answer.Main.AbundancePercent : answer.PatternPercent);
  json.EndObject();
  return json.Finish();
}

std::vector<TableColumn> FormulaColumns() {
  return {
      {"formula", "formula", false, Audience::kEveryone},
      {"mass", "mass (u)", true, Audience::kEveryone},
      {"mz", "m/z (u)", true, Audience::kEveryone},
      {"nominal_mass", "nominal", true, Audience::kEveryone},
      {"abundance_percent", "abundance (%)", true, Audience::kEveryone},
  };
}

TableSection FormulaSection(const FormulaQuery& query, const FormulaAnswer& answer, bool raised) {
  const WrittenFormula& formula = query.Formula;
  const FormulaIsotopologue& main = answer.Main;
  TableSection section;
  const std::string read = formula.Text();
  std::string first = (raised && formula.Isotopic() ? RaisedFormula(read) : read) + ": exact mass " +
                      FixedText(main.Mass, kMassPlaces) + " u, " + MzText(main) + " (charge " +
                      ChargeWords(formula.Charge) + "), nominal mass " + std::to_string(main.NominalMass);
  if (formula.Isotopic()) {
    section.Lines.push_back(first + ", abundance " + SignificantText(main.AbundancePercent, kAbundanceDigits) + " %");
    section.Rows.push_back(RowOf(main, raised));
  } else {
    section.Lines.push_back(first + ", as " + ShownFormula(main, raised) +
                            " (each element as its most abundant isotope)");
    section.Lines.push_back(std::string("average mass ") + FixedText(answer.AverageMass, kMassPlaces) +
                            " u; most abundant isotopologue " + ShownFormula(answer.MostAbundant, raised) + ", " +
                            SignificantText(answer.MostAbundant.AbundancePercent, kAbundanceDigits) + " %");
    section.Lines.push_back(std::string("isotope pattern: the isotopologues of at least ") +
                            ShortestNumber(query.ThresholdPercent) + " %, " +
                            SignificantText(answer.PatternPercent, kAbundanceDigits) + " % of the molecules");
    for (const FormulaIsotopologue& row : answer.Pattern) section.Rows.push_back(RowOf(row, raised));
    section.Chosen = answer.MostAbundantRow;
    section.WhenEmpty = std::string("none reaches ") + ShortestNumber(query.ThresholdPercent) + " %";
  }
  section.Marked.assign(section.Rows.size(), false);
  std::string note =
      "Masses and abundances from the elements file; the mass is the atoms' (the whole ion's, not "
      "over its charge); m/z is (mass - z me)/|z|";
  note += query.ElectronMass
              ? std::string(", me ") + ShortestNumber(*query.ElectronMass) + " u from the constants file."
              : ".";
  note += formula.Isotopic()
              ? " The abundance is the isotopologue's among the molecules of its elements, as the interference "
                "tables give it."
              : " An abundance is the isotopologue's share of the formula's molecules, an atom given a mass number "
                "being of that isotope.";
  section.After.push_back(note);
  return section;
}

}  // namespace kalvo::analysis
