// The isotope of an element to measure at a resolving power.
#include <memory>

#include <CLI/CLI.hpp>

#include "correct_command.hpp"
#include "output.hpp"
#include "picture_file.hpp"
#include "sample_options.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

constexpr int kAbundanceDigits = 5;
constexpr int kFigureDigits = 2;

// The options only this subcommand has.
struct ChooseOptions {
  std::optional<std::string> Plasma;
  std::optional<std::string> Formation;
  std::optional<std::string> PlotFile;
  bool Corrections = false;
};

// "2500", "any" where no R is needed, "none" where no R is enough.
std::string NeededText(const Json& needed) {
  if (needed.is_null()) return "none";
  return needed.get<double>() == 0.0 ? "any" : FixedText(needed, 0);
}

std::string InterferenceText(const Json& interference) {
  if (interference.is_null()) return "-";
  const Json& predicted = interference["predicted"];
  return interference["formula"].get<std::string>() +
         (predicted.is_object() ? " (" + predicted["basis"].get<std::string>() + ")" : std::string());
}

Json FormulaOf(const Json& interference) { return interference.is_null() ? Json() : interference["formula"]; }

// A share as a percentage with two figures: "0.27".
std::string PercentText(const Json& share) {
  return share.is_null() ? "-" : SignificantText(share.get<double>() * 100.0, kFigureDigits);
}

Table ChoiceTable(const Json& answer) {
  Table table;
  table.Columns = {
      {"element", "element", false, true, false},
      {"resolution", "resolution", true, true, false},
      {"isotope", "isotope", false, false, false},
      {"abundance_percent", "abundance (%)", true, false, false},
      {"signal_cps", "signal (counts/s)", true, false, false},
      {"interference_count", "in window", true, false, false},
      {"unresolved_count", "left by R", true, false, false},
      {"needed_resolution", "needs R", true, false, false},
      {"worst", "most of the bias", false, false, false},
      {"bias", "bias (%)", true, false, false},
      {"bias_low", "", true, true, false},
      {"bias_high", "", true, true, false},
      {"precision", "precision (%)", true, false, false},
      {"figure", "figure (%)", true, false, false},
      {"recommended", "", false, true, false},
  };
  for (const Json& isotope : answer["isotopes"]) {
    const Json& worst = isotope["worst"];
    table.Rows.push_back({
        {answer["element"]["symbol"], answer["element"]["symbol"]},
        {NumberText(answer["resolution"]), answer["resolution"]},
        TextCell(isotope["isotope"]),
        {SignificantText(isotope["abundance_percent"], kAbundanceDigits), isotope["abundance_percent"]},
        {SignificantText(isotope["signal_cps"], kFigureDigits), isotope["signal_cps"]},
        {NumberText(isotope["interference_count"]), isotope["interference_count"]},
        {NumberText(isotope["unresolved_count"]), isotope["unresolved_count"]},
        {NeededText(isotope["needed_resolution"]), isotope["needed_resolution"]},
        {InterferenceText(worst), FormulaOf(worst)},
        {PercentText(isotope["bias"]) + " (" + PercentText(isotope["bias_low"]) + "-" +
             PercentText(isotope["bias_high"]) + ")",
         isotope["bias"]},
        {"", isotope["bias_low"]},
        {"", isotope["bias_high"]},
        {PercentText(isotope["precision"]), isotope["precision"]},
        {PercentText(isotope["figure"]), isotope["figure"]},
        {"", isotope["isotope"] == answer["recommended"]},
    });
  }
  return table;
}

// "Ar, O, N" from a list of symbols; "Ca:1000, Cl" or "oxide=0.02" from a
// list of named values, the value left out where it is 1.
std::string ListText(const Json& list, const char* key = nullptr, const char* valueKey = nullptr,
                     const char* separator = "") {
  std::string text;
  for (const Json& item : list) {
    if (!text.empty()) text += ", ";
    text += key != nullptr ? item[key].get<std::string>() : item.get<std::string>();
    if (valueKey != nullptr && item[valueKey] != 1) text += separator + NumberText(item[valueKey]);
  }
  return text.empty() ? "none" : text;
}

// Every interference of every window with a signal, for people.
Table WindowsTable(const Json& answer) {
  Table table;
  table.Columns = {
      {"", "isotope", false, false, false},
      {"", "interference", false, false, false},
      {"", "class", false, false, false},
      {"", "predicted from", false, false, false},
      {"", "reads as (ug/L)", true, false, false},
      {"", "needs R", true, false, false},
      {"", "verdict", false, false, false},
      {"", "left (%)", true, false, false},
  };
  for (const Json& isotope : answer["isotopes"]) {
    for (const Json& row : isotope["interferences"]) {
      const Json& predicted = row["predicted"];
      if (!predicted.is_object() || !(predicted["cps"].get<double>() > 0.0)) continue;
      table.Rows.push_back({
          TextCell(isotope["isotope"]),
          TextCell(row["formula"]),
          TextCell(row["class"]),
          TextCell(predicted["basis"].get<std::string>() +
                   (predicted["of_analyte"].get<bool>() ? ", the analyte's own" : std::string())),
          TextCell(ApparentText(predicted)),
          TextCell(NeededText(row["needed_resolution"])),
          TextCell(row["verdict"].is_string() ? row["verdict"].get<std::string>() : "-"),
          TextCell(PercentText(row["remaining"])),
      });
    }
  }
  return table;
}

void WriteForPeople(const Json& answer, std::ostream& out) {
  const Json& sample = answer["sample"];
  out << "Isotopes of " << answer["element"]["name"].get<std::string>() << " ("
      << answer["element"]["symbol"].get<std::string>() << ") at " << NumberText(sample["analyte_ug_per_l"])
      << " ug/L on a " << sample["instrument"].get<std::string>() << " at R " << NumberText(answer["resolution"])
      << ", interferences within " << NumberText(answer["window"]) << " u of at least "
      << NumberText(answer["threshold_percent"]) << " %\n";
  std::string matrix;
  for (const Json& member : sample["matrix"]) {
    matrix += (matrix.empty() ? "" : ", ") + member["symbol"].get<std::string>() + " " +
              SignificantText(member["ug_per_l"], 3) + " ug/L";
  }
  out << "components: " << ListText(answer["components"]) << "; matrix: " << (matrix.empty() ? "none" : matrix)
      << "; tune: CeO/Ce " << NumberText(sample["tune"]["ceo_ce"]) << ", Ba++/Ba+ "
      << NumberText(sample["tune"]["ba2_ba"]) << "; blank: "
      << (sample["blank_file"].is_string() ? sample["blank_file"].get<std::string>() : "bundled") << '\n';
  if (!answer["formation"].empty()) {
    out << "formation factors: " << ListText(answer["formation"], "class", "factor", "=") << '\n';
  }
  out << "interference file: "
      << (answer["interference_file"].is_string() ? answer["interference_file"].get<std::string>() : "none") << '\n';
  WriteTable(ChoiceTable(answer), out);
  out << '\n';
  WriteWrapped(answer["verdict"].get<std::string>(), out);
  out << "\nbias: what R leaves of the interferences, over the isotope's own signal (the model's range);\n"
         "precision: counting statistics of its signal; figure: the two in quadrature.\n";
  out << "\nIn each window, the interferences with a predicted signal (\"reads as\": the analyte's concentration\n"
         "it alone would read as; \"left\": what R leaves of it, over the isotope's signal):\n";
  WriteTable(WindowsTable(answer), out);
  out << '\n';
  WriteWrapped(answer["note"].get<std::string>(), out);
}

}  // namespace

Subcommand ChooseCommand() {
  auto options = std::make_shared<ChooseOptions>();
  return {"choose", "Which isotope of an element to measure, in a sample, at a resolving power",
          "Ranks the isotopes of ELEMENT for a sample on an instrument of resolving power R.\n"
          "Each isotope's window holds the combinations of the plasma's and the matrix's\n"
          "elements, the doubly charged ions and the isobars of every element. Each of them\n"
          "gets a predicted signal: plasma species from the instrument's blank (or --blank),\n"
          "isobars from the other element's concentration, doubly charged ions and oxides from\n"
          "the tune's Ba++/Ba+ and CeO/Ce scaled through ionisation and bond energies, the\n"
          "rest by class factors. For each isotope: its signal, what R leaves of every\n"
          "interference in its window over that signal (the bias, with the model's range), the\n"
          "counting precision its signal allows, and the two together (the figure).\n"
          "Recommended: the lowest figure, with its reason in one line. Ions of the analyte's\n"
          "own element with plasma atoms (its hydride, oxide) are calibrated with it.\n"
          "The predictions are orders of magnitude; give your blank, tune and matrix.\n"
          "Example: kalvo choose Se --resolution 300 --matrix Cl:1000mg/L --instrument quadrupole\n",
          [options](CLI::App& command, Request& request) {
            command.add_option("ELEMENT", request.Arguments, "Element: symbol, atomic number or name")
                ->type_name("")
                ->required()
                ->expected(1);
            command.add_option("--resolution", request.Resolution, "Resolving power m/dm of the instrument")
                ->type_name("R")
                ->required()
                ->group("Search");
            command
                .add_option("--plasma", options->Plasma,
                            "Elements of the plasma, each with an optional minimum abundance in percent\n"
                            "(default Ar,O,N,H,C)")
                ->type_name("LIST")
                ->group("Search");
            command
                .add_option("--threshold", request.Threshold,
                            "Smallest abundance to count, in percent, 0 to 100 (default 0.01)")
                ->type_name("PERCENT")
                ->group("Search");
            command.add_option("--interference-file", request.InterferenceFile,
                               "Interference file instead of the bundled one")
                ->type_name("FILE")
                ->group("Search");
            AddSampleOptions(command, request, true);
            command
                .add_option("--formation", options->Formation,
                            "Formation ratios per class in place of the model's: oxide=0.02,doubly-charged=0.03")
                ->type_name("LIST")
                ->group("Sample");
            AddPlotOption(command, options->PlotFile);
            command.add_flag("--corrections", options->Corrections,
                             "After the ranking, each isotope's correction equation (see kalvo correct)")
                ->group("Output");
          },
          [options](const Request& request, Session& session, std::ostream& out) {
            const std::string& element = request.Arguments.front();
            const double resolution = ResolutionOption(*request.Resolution);
            const double threshold =
                request.Threshold ? NumberOption("--threshold", *request.Threshold) : KALVO_ANALYSIS_DEFAULT_THRESHOLD;
            auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
            if (request.Instrument) {
              session.Ask(
                  [&](KalvoAnalysis* c, const char** json) {
                    return KalvoAnalysisSetInstrument(c, request.Instrument->c_str(), 0.0, nullptr, nullptr, json);
                  },
                  session.Elements());
            }
            UseSample(request, session);
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisChoose(c, element.c_str(), text(options->Plasma), nullptr,
                                             text(options->Formation), text(request.InterferenceFile), threshold,
                                             resolution, json);
                },
                session.Elements());
            session.Warn(answer.Value["warnings"]);
            if (WritePictureIfAsked(options->PlotFile, session, out)) return ExitStatus::kSuccess;
            if (!options->Corrections) {
              WriteAnswer(request.Format, answer, ChoiceTable(answer.Value), out,
                          [&] { WriteForPeople(answer.Value, out); });
              return ExitStatus::kSuccess;
            }
            // The equations of each isotope, with the choice's components
            // (the plasma's and the matrix's elements) and resolving power.
            std::string components;
            for (const Json& symbol : answer.Value["components"]) {
              components += (components.empty() ? "" : ",") + symbol.get<std::string>();
            }
            std::vector<Document> equations;
            for (const Json& isotope : answer.Value["isotopes"]) {
              const std::string target = isotope["isotope"].get<std::string>();
              equations.push_back(session.Ask(
                  [&](KalvoAnalysis* c, const char** json) {
                    return KalvoAnalysisCorrect(c, target.c_str(), components.c_str(), nullptr, nullptr, nullptr,
                                                nullptr, text(request.InterferenceFile), threshold, resolution, 0,
                                                nullptr, json);
                  },
                  session.Elements()));
            }
            if (request.Format == OutputFormat::kJson) {
              Json whole;
              whole["choice"] = answer.Value;
              whole["corrections"] = Json::array();
              for (const Document& equation : equations) whole["corrections"].push_back(equation.Value);
              out << whole.dump(2) << '\n';
            } else if (request.Format == OutputFormat::kCsv) {
              Table steps;
              for (const Document& equation : equations) {
                Table one = CorrectionStepTable(equation.Value);
                if (steps.Columns.empty()) {
                  steps.Columns = one.Columns;
                  steps.Columns.insert(steps.Columns.begin(), {"isotope", "isotope", false, false, false});
                }
                for (std::vector<Cell>& row : one.Rows) {
                  row.insert(row.begin(), TextCell(equation.Value["target"]["isotope"].get<std::string>()));
                  steps.Rows.push_back(std::move(row));
                }
              }
              if (steps.Columns.empty()) {
                steps.Columns = CorrectionStepTable(Json::object({{"corrections", Json::array()}})).Columns;
                steps.Columns.insert(steps.Columns.begin(), {"isotope", "isotope", false, false, false});
              }
              WriteCsv(steps, out);
            } else {
              WriteForPeople(answer.Value, out);
              for (const Document& equation : equations) {
                out << "\nCorrection equation of " << equation.Value["target"]["isotope"].get<std::string>() << ":\n";
                WriteCorrectionsForPeople(equation.Value, out);
              }
            }
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
