// The isotope of an element to measure at a resolving power.
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>

#include "correct_command.hpp"
#include "listing_options.hpp"
#include "output.hpp"
#include "picture_file.hpp"
#include "sample_options.hpp"
#include "search_options.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

// The options only this subcommand has.
struct ChooseOptions {
  std::optional<std::string> Plasma;
  std::optional<std::string> Formation;
  std::optional<std::string> PlotFile;
  bool Corrections = false;
};

}  // namespace

Subcommand ChooseCommand() {
  auto options = std::make_shared<ChooseOptions>();
  return {
      "choose", "Which isotope of an element to measure, in a sample, at a resolving power",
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
        AddResolutionOption(command, request, Resolution::kRequired);
        command
            .add_option("--plasma", options->Plasma,
                        "Elements of the plasma, each with an optional minimum abundance in percent\n"
                        "(default " +
                            DefaultText("plasma") + ")")
            ->type_name("LIST")
            ->group("Search");
        AddThresholdOption(command, request);
        AddInterferenceFileOption(command, request);
        AddSampleOptions(command, request, true);
        AddListingOptions(command, request);
        command
            .add_option("--formation", options->Formation,
                        "Formation ratios per class in place of the model's: oxide=0.02,doubly-charged=0.03")
            ->type_name("LIST")
            ->group("Sample");
        AddPlotOption(command, options->PlotFile);
        command
            .add_flag("--corrections", options->Corrections,
                      "After the ranking, each isotope's correction equation (see kalvo correct)")
            ->group("Output");
      },
      [options](const Request& request, Session& session, std::ostream& out) {
        const std::string& element = request.Arguments.front();
        const double resolution = session.Number("resolution", request.Resolution, 0.0);
        const double threshold =
            session.Number("threshold", request.Threshold, LayerDefaults()["threshold_percent"].get<double>());
        auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
        UseSample(request, session, true);
        UseListing(request, session);
        const Document answer = session.Ask(
            [&](KalvoAnalysis* c, const char** json) {
              return KalvoAnalysisChoose(c, element.c_str(), text(options->Plasma), nullptr, text(options->Formation),
                                         text(request.InterferenceFile), threshold, resolution, json);
            },
            session.Elements());
        session.Warn(answer.Value["warnings"]);
        if (WritePictureIfAsked(options->PlotFile, session, out)) return ExitStatus::kSuccess;
        if (!options->Corrections) {
          WriteAnswer(request.Format, answer, session.Elements(), session.Utf8Output(), out);
          return ExitStatus::kSuccess;
        }
        // The choice's table for people, before the equations' answers
        // come after it.
        std::ostringstream choice;
        if (request.Format == OutputFormat::kTable) {
          WriteLastTable(request.Format, session.Elements(), session.Utf8Output(), choice);
        }
        // The equations of each isotope, with the choice's components
        // (the plasma's and the matrix's elements) and resolving power.
        std::string components;
        for (const Json& symbol : answer.Value["components"]) {
          components += (components.empty() ? "" : ",") + symbol.get<std::string>();
        }
        // Each equation's table is taken as it is answered: the next
        // question replaces it.
        std::vector<Document> equations;
        std::string steps;  // the CSV of every equation's steps, each row led by its isotope
        std::ostringstream people;
        for (const Json& isotope : answer.Value["isotopes"]) {
          const std::string target = isotope["isotope"].get<std::string>();
          equations.push_back(session.Ask(
              [&](KalvoAnalysis* c, const char** json) {
                return KalvoAnalysisCorrect(c, target.c_str(), components.c_str(), nullptr, nullptr, nullptr, nullptr,
                                            text(request.InterferenceFile), threshold, resolution, 0, nullptr, json);
              },
              session.Elements()));
          if (request.Format == OutputFormat::kCsv) {
            std::ostringstream csv;
            WriteLastTable(OutputFormat::kCsv, session.Elements(), false, csv);
            std::istringstream lines(csv.str());
            std::string line;
            std::getline(lines, line);
            if (steps.empty()) steps = "isotope," + line + "\n";
            while (std::getline(lines, line)) steps += target + "," + line + "\n";
          } else if (request.Format == OutputFormat::kTable) {
            people << "\nCorrection equation of " << target << ":\n";
            WriteCorrectionsForPeople(session.Elements(), people);
          }
        }
        if (request.Format == OutputFormat::kJson) {
          Json whole;
          whole["choice"] = answer.Value;
          whole["corrections"] = Json::array();
          for (const Document& equation : equations) whole["corrections"].push_back(equation.Value);
          out << whole.dump(2) << '\n';
        } else if (request.Format == OutputFormat::kCsv) {
          out << steps;
        } else {
          out << choice.str() << people.str();
        }
        return ExitStatus::kSuccess;
      }};
}

}  // namespace kalvo::tool
