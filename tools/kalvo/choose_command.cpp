// The isotope of an element to measure at a resolving power.
#include <memory>

#include <CLI/CLI.hpp>

#include "correct_command.hpp"
#include "output.hpp"
#include "picture_file.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

constexpr int kAbundanceDigits = 5;
constexpr int kFigureDigits = 3;

// The options only this subcommand has.
struct ChooseOptions {
  std::optional<std::string> Plasma;
  std::optional<std::string> Matrix;
  std::optional<std::string> Formation;
  std::optional<std::string> PlotFile;
  bool Corrections = false;
};

// "3401", or "73805 (isobar)" where an isobar sets it: no instrument
// separates those.
std::string NeededText(const Json& isotope) {
  const Json& hardest = isotope["hardest"];
  if (hardest.is_null()) return "-";
  const std::string power =
      isotope["needed_resolving_power"].is_null() ? "none" : FixedText(isotope["needed_resolving_power"], 0);
  return hardest["class"] == "isobar" ? power + " (isobar)" : power;
}

std::string InterferenceText(const Json& interference) {
  return interference.is_null() ? "-"
                                : interference["formula"].get<std::string>() + " (" +
                                      interference["class"].get<std::string>() + ")";
}

Json FormulaOf(const Json& interference) { return interference.is_null() ? Json() : interference["formula"]; }
Json ClassOf(const Json& interference) { return interference.is_null() ? Json() : interference["class"]; }

Table ChoiceTable(const Json& answer) {
  Table table;
  table.Columns = {
      {"element", "element", false, true, false},
      {"resolution", "resolution", true, true, false},
      {"isotope", "isotope", false, false, false},
      {"abundance_percent", "abundance (%)", true, false, false},
      {"interference_count", "in window", true, false, false},
      {"unresolved_count", "left by R", true, false, false},
      {"needed_resolving_power", "needs R", true, false, false},
      {"hardest", "set by", false, false, false},
      {"hardest_class", "", false, true, false},
      {"worst_unresolved", "worst left", false, false, false},
      {"worst_unresolved_class", "", false, true, false},
      {"screening_figure", "screening figure", true, false, false},
      {"recommended", "", false, true, false},
  };
  for (const Json& isotope : answer["isotopes"]) {
    const Json& hardest = isotope["hardest"];
    const Json& worst = isotope["worst_unresolved"];
    table.Rows.push_back({
        {answer["element"]["symbol"], answer["element"]["symbol"]},
        {NumberText(answer["resolution"]), answer["resolution"]},
        TextCell(isotope["isotope"]),
        {SignificantText(isotope["abundance_percent"], kAbundanceDigits), isotope["abundance_percent"]},
        {NumberText(isotope["interference_count"]), isotope["interference_count"]},
        {NumberText(isotope["unresolved_count"]), isotope["unresolved_count"]},
        {NeededText(isotope), isotope["needed_resolving_power"]},
        {InterferenceText(hardest), FormulaOf(hardest)},
        {"", ClassOf(hardest)},
        {InterferenceText(worst), FormulaOf(worst)},
        {"", ClassOf(worst)},
        {isotope["screening_figure"].is_null() ? "-" : SignificantText(isotope["screening_figure"], kFigureDigits),
         isotope["screening_figure"]},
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

// Every interference of every window, for people.
Table WindowsTable(const Json& answer) {
  Table table;
  table.Columns = {
      {"", "isotope", false, false, false},
      {"", "interference", false, false, false},
      {"", "class", false, false, false},
      {"", "abundance (%)", true, false, false},
      {"", "counts (%)", true, false, false},
      {"", "m/dm", true, false, false},
      {"", "separated", false, false, false},
  };
  for (const Json& isotope : answer["isotopes"]) {
    for (const Json& row : isotope["interferences"]) {
      const Json& power = row["resolving_power"];
      table.Rows.push_back({
          TextCell(isotope["isotope"]),
          TextCell(row["formula"]),
          TextCell(row["class"]),
          TextCell(SignificantText(row["abundance_percent"], kAbundanceDigits)),
          TextCell(SignificantText(row["scaled_abundance_percent"], kAbundanceDigits)),
          TextCell(power.is_null() ? "-" : FixedText(power, 0)),
          TextCell(row["resolved"].get<bool>() ? "yes" : "no"),
      });
    }
  }
  return table;
}

void WriteForPeople(const Json& answer, std::ostream& out) {
  out << "Isotopes of " << answer["element"]["name"].get<std::string>() << " ("
      << answer["element"]["symbol"].get<std::string>() << ") at resolving power "
      << NumberText(answer["resolution"]) << ", interferences within " << NumberText(answer["window"])
      << " u of at least " << NumberText(answer["threshold_percent"]) << " %\n";
  out << "components: " << ListText(answer["components"])
      << "; matrix: " << ListText(answer["matrix"], "symbol", "concentration", ":")
      << "; formation factors: " << ListText(answer["formation"], "class", "factor", "=") << '\n';
  out << "interference file: "
      << (answer["interference_file"].is_string() ? answer["interference_file"].get<std::string>() : "none") << '\n';
  WriteTable(ChoiceTable(answer), out);
  out << '\n';
  WriteWrapped(answer["verdict"].get<std::string>(), out);
  out << "\nIn each window (counts: the abundance scaled by the matrix and the formation factors):\n";
  WriteTable(WindowsTable(answer), out);
  out << '\n';
  WriteWrapped(answer["note"].get<std::string>(), out);
}

}  // namespace

Subcommand ChooseCommand() {
  auto options = std::make_shared<ChooseOptions>();
  return {"choose", "Which isotope of an element to measure at a resolving power",
          "Ranks the isotopes of ELEMENT for a sample on an instrument of resolving power R.\n"
          "Each isotope's window holds the combinations of the plasma's and the matrix's\n"
          "elements, the doubly charged ions of the interference file and the isobars of\n"
          "every element. For each isotope: its abundance, the interferences in the window\n"
          "and how many R leaves, the resolving power that frees it of all (the largest\n"
          "m/dm; an isobar's is beyond any instrument), the hardest one, the worst one R\n"
          "leaves, and the screening figure: the summed abundance of those R leaves, each\n"
          "scaled by the concentrations of its matrix elements (and by --formation), over\n"
          "the isotope's abundance. Recommended: the most abundant isotope that R frees of\n"
          "everything; where none is free, the lowest figure, and the answer says so.\n"
          "This is isotope arithmetic over the data, not a model of an instrument: how much\n"
          "oxide, hydride or doubly charged ion forms depends on the instrument and its\n"
          "tuning. Where you know it, --formation scales each class: oxide=0.02.\n"
          "Example: kalvo choose As --resolution 10000 --matrix Cl:1000\n",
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
                .add_option("--matrix", options->Matrix,
                            "Elements of the sample's matrix, each with an optional concentration\n"
                            "relative to the analyte: Ca:1000,Cl,Na (default 1)")
                ->type_name("LIST")
                ->group("Search");
            command
                .add_option("--formation", options->Formation,
                            "Factors per class that scale the figure: oxide=0.02,doubly-charged=0.03")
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
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisChoose(c, element.c_str(), text(options->Plasma), text(options->Matrix),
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
