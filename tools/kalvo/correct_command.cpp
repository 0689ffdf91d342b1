// Correction equations: what subtracts, from an isotope's signal, each
// interference the resolving power leaves, and what that costs.
#include <memory>

#include <CLI/CLI.hpp>

#include "correct_command.hpp"
#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

constexpr int kShareDigits = 4;
constexpr int kNoiseDigits = 3;

std::string Text(const Json& value) { return value.is_string() ? value.get<std::string>() : "-"; }

std::string MassList(const Json& masses) {
  std::string text;
  for (const Json& mass : masses) text += (text.empty() ? "" : ", ") + mass.get<std::string>();
  return text.empty() ? "none" : text;
}

void AddSteps(const Json& correction, const Json& step, int depth, Table& table) {
  table.Rows.push_back({
      TextCell(correction["interference"].get<std::string>()),
      {std::to_string(depth), depth},
      TextCell(step["ion"].get<std::string>()),
      TextCell(step["family"].get<std::string>()),
      TextCell(step["at"].get<std::string>()),
      TextCell(step["through"].get<std::string>()),
      {NumberText(step["coefficient"]), step["coefficient"]},
      {NumberText(step["from_abundances"]), step["from_abundances"]},
      {NumberText(step["numerator"]["share_percent"]), step["numerator"]["share_percent"]},
      {NumberText(step["denominator"]["share_percent"]), step["denominator"]["share_percent"]},
      TextCell(step["source"].get<std::string>()),
      {Text(step["measured_ratio"]), step["measured_ratio"]},
  });
  for (const Json& inner : step["inside"]) AddSteps(correction, inner, depth + 1, table);
}

}  // namespace

Table CorrectionStepTable(const Json& answer) {
  Table table;
  table.Columns = {
      {"interference", "interference", false, false, false},
      {"depth", "depth", true, false, false},
      {"ion", "ion", false, false, false},
      {"family", "family", false, false, false},
      {"at", "at", false, false, false},
      {"through", "through", false, false, false},
      {"coefficient", "coefficient", true, false, false},
      {"from_abundances", "from abundances", true, false, false},
      {"numerator_percent", "at (%)", true, false, false},
      {"denominator_percent", "through (%)", true, false, false},
      {"source", "source", false, false, false},
      {"measured_ratio", "measured ratio", false, false, false},
  };
  for (const Json& correction : answer["corrections"]) {
    for (const Json& step : correction["steps"]) AddSteps(correction, step, 0, table);
  }
  return table;
}

// "40Ar35Cl 75.47 % (40Ar 99.6035 % x 35Cl 75.7647 %)": a share and the
// isotope abundances it comes from.
std::string SharesText(const Json& shares) {
 std::string text = SignificantText(shares["share_percent"], 6) + " % at " + shares["mass"].get<std::string>() + " (";
  bool first = true;
  for (const Json& isotopologue : shares["isotopologues"]) {
    if (!first) text += " + ";
    first = false;
    text += isotopologue["ion"].get<std::string>() + ": ";
    if (isotopologue["orderings"] != 1) text += NumberText(isotopologue["orderings"]) + " x ";
    bool firstAtom = true;
    for (const Json& atom : isotopologue["isotopes"]) {
      if (!firstAtom) text += " x ";
      firstAtom = false;
      text += atom["isotope"].get<std::string>() + " " + NumberText(atom["abundance_percent"]);
      text += " %";
    }
  }
  return text + ")";
}

void WriteStepSources(const Json& step, std::ostream& out, int depth) {
  const std::string indent(static_cast<std::size_t>(2 + 2 * depth), ' ');
  out << indent << step["family"].get<std::string>() << " at " << step["at"].get<std::string>() << " through "
      << step["through"].get<std::string>() << ": " << SignificantText(step["coefficient"], 6);
  if (step["measured_ratio"].is_string()) {
    out << " from the measured ratio " << step["measured_ratio"].get<std::string>() << " (the abundances give "
        << SignificantText(step["from_abundances"], 6) << ")\n";
  } else {
    out << " = " << SharesText(step["numerator"]) << "\n" << indent << "    / " << SharesText(step["denominator"])
        << '\n';
  }
  for (const Json& loop : step["loops"]) {
    out << indent << "  with " << loop["family"].get<std::string>() << " met again at "
        << step["through"].get<std::string>() << " (x" << SignificantText(loop["factor"], 4)
        << "), solved together\n";
  }
  for (const Json& inner : step["inside"]) WriteStepSources(inner, out, depth + 1);
}

void WriteCorrectionsForPeople(const Json& answer, std::ostream& out) {
  const Json& target = answer["target"];
  const Json& equation = answer["equation"];
  out << target["isotope"].get<std::string>() << " = " << equation["text"].get<std::string>() << '\n';
  out << "masses to add: " << MassList(equation["added_masses"]) << "; noise x"
      << SignificantText(equation["noise_amplification"], kNoiseDigits) << " that of "
      << target["at"].get<std::string>() << " alone ("
      << (answer["signals_measured"].get<bool>() ? "at the counts given" : "counting statistics, every species at the same amount")
      << ")\n";
  Table table;
  table.Columns = {
      {"", "interference", false, false, false}, {"", "class", false, false, false},
      {"", "share (%)", true, false, false},     {"", "through", false, false, false},
      {"", "coefficient", true, false, false},   {"", "adds", false, false, false},
      {"", "noise", true, false, false},
  };
  bool unmade = false;
  for (const Json& correction : answer["corrections"]) {
    if (!correction["made"].get<bool>()) {
      unmade = true;
      continue;
    }
    table.Rows.push_back({
        TextCell(correction["interference"].get<std::string>()),
        TextCell(correction["class"].get<std::string>()),
        TextCell(SignificantText(correction["share_percent"], kShareDigits)),
        TextCell(correction["steps"][0]["through"].get<std::string>()),
        TextCell(SignificantText(correction["steps"][0]["coefficient"], 4)),
        TextCell(MassList(correction["added_masses"])),
        TextCell("x" + SignificantText(correction["noise_amplification"], kNoiseDigits)),
    });
  }
  if (!table.Rows.empty()) {
    out << '\n';
    WriteTable(table, out);
  } else {
    out << "\nNothing to correct: no interference that matters is left unseparated.\n";
  }
  if (unmade) {
    out << "\nCannot be corrected:\n";
    for (const Json& correction : answer["corrections"]) {
      if (correction["made"].get<bool>()) continue;
      out << "  " << correction["interference"].get<std::string>() << " ("
          << SignificantText(correction["share_percent"], kShareDigits) << " %): "
          << correction["reason"].get<std::string>() << '\n';
    }
  }
  bool any = false;
  for (const Json& correction : answer["corrections"]) {
    for (const Json& step : correction["steps"]) {
      if (!any) out << "\nCoefficients and where they come from:\n";
      any = true;
      WriteStepSources(step, out, 0);
    }
  }
}

namespace {

struct CorrectOptions {
  std::optional<std::string> Absent;
  std::optional<std::string> Ratios;
  std::optional<std::string> Monitors;
  std::optional<std::string> Counts;
  std::optional<std::string> Atoms;
  std::optional<std::string> Charges;
};

void WriteForPeople(const Json& answer, std::ostream& out) {
  const Json& target = answer["target"];
  out << "Correction equation for " << target["isotope"].get<std::string>() << " at "
      << (answer["resolution"].is_null() ? std::string("unit resolution (nothing separated)")
                                         : "resolving power " + NumberText(answer["resolution"]))
      << "\n";
  auto list = [](const Json& items) {
    std::string text;
    for (const Json& item : items) text += (text.empty() ? "" : ", ") + item.get<std::string>();
    return text.empty() ? std::string("none") : text;
  };
  out << "components: " << list(answer["components"]) << "; absent: " << list(answer["absent"])
      << "; ions of up to " << NumberText(answer["atoms"]) << " atoms; matters from "
      << NumberText(answer["threshold_percent"]) << " % (plasma species always)\n";
  out << "interference file: "
      << (answer["interference_file"].is_string() ? answer["interference_file"].get<std::string>() : "none") << "\n\n";
  WriteCorrectionsForPeople(answer, out);
  out << '\n';
  WriteWrapped(answer["note"].get<std::string>(), out);
}

}  // namespace

Subcommand CorrectCommand() {
  auto options = std::make_shared<CorrectOptions>();
  return {"correct", "Correction equations for what the resolving power leaves on an isotope",
          "For each interference on TARGET that the resolving power leaves and that matters, an\n"
          "equation that subtracts it through a monitor mass: another isotopologue of the same\n"
          "ion (40Ar37Cl at m77 for 40Ar35Cl at m75), scaled by the ratio of their abundances,\n"
          "with whatever else the monitor mass carries subtracted in turn (77Se through m82).\n"
          "Doubly charged ions are monitored at a half mass where they can be (143Nd++ at\n"
          "m71.5). Each coefficient is shown with the abundances it comes from; --ratio\n"
          "replaces one with a measured ratio. The cost: the masses to add, and the counting\n"
          "noise of the equation over that of the target's mass alone (every species at the\n"
          "same amount, or the signals of --counts). Equations that cannot be made say why.\n"
          "An interference matters from the threshold's isotopologue abundance; a species\n"
          "of the plasma's elements always; ions of more atoms than --atoms are left out.\n"
          "Without --resolution nothing is separated.\n"
          "Example: kalvo correct 75As --components Ar,O,N,H,C,Cl --absent Kr\n",
          [options](CLI::App& command, Request& request) {
            command.add_option("TARGET", request.Arguments, "Isotope to correct: 75As")
                ->type_name("")
                ->required()
                ->expected(1);
            command.add_option("--components", request.Components,
                               "Elements to combine, each with an optional minimum abundance in percent\n"
                               "(default " + DefaultText("components") + ")")
                ->type_name("LIST")
                ->group("Search");
            command.add_option("--resolution", request.Resolution,
                               "Resolving power m/dm of the instrument; none (the default) separates nothing")
                ->type_name("R")
                ->group("Search");
            command.add_option("--threshold", request.Threshold,
                               "Smallest isotopologue abundance that matters, percent (default " +
                                   DefaultText("threshold_percent") + ")")
                ->type_name("PERCENT")
                ->group("Search");
            command.add_option("--interference-file", request.InterferenceFile,
                               "Interference file instead of the bundled one")
                ->type_name("FILE")
                ->group("Search");
            command.add_option("--atoms", options->Atoms,
                               "Most atoms of an ion that counts, 1 to " + DefaultText("most_atoms") + " (default " +
                                   DefaultText("correction_atoms") + ")")
                ->type_name("N")
                ->group("Search");
            command.add_option("--charges", options->Charges,
                               "Charges of the ions that count: 1, 2 or 1,2 (default " + DefaultText("charges") + ")")
                ->type_name("LIST")
                ->group("Search");
            command.add_option("--absent", options->Absent, "Elements the sample does not hold: Kr,Pd")
                ->type_name("LIST")
                ->group("Equation");
            command.add_option("--ratio", options->Ratios,
                               "Measured ratios in place of coefficients: 40Ar37Cl/40Ar35Cl=0.3200")
                ->type_name("LIST")
                ->group("Equation");
            command.add_option("--monitor", options->Monitors, "The isotopologue to monitor an ion through: 99Ru")
                ->type_name("LIST")
                ->group("Equation");
            command.add_option("--counts", options->Counts, "Measured signals for the noise: m75=1e5,m77=2e4")
                ->type_name("LIST")
                ->group("Equation");
          },
          [options](const Request& request, Session& session, std::ostream& out) {
            const std::string& target = request.Arguments.front();
            const double resolution = session.Number("resolution", request.Resolution, 0.0);
            const double threshold =
                session.Number("threshold", request.Threshold, LayerDefaults()["threshold_percent"].get<double>());
            // 0: the library's own default for equations.
            const auto atoms = static_cast<int32_t>(session.Number("atoms", options->Atoms, 0.0));
            auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisCorrect(c, target.c_str(), text(request.Components), text(options->Absent),
                                              text(options->Ratios), text(options->Monitors), text(options->Counts),
                                              text(request.InterferenceFile), threshold, resolution, atoms, text(options->Charges), json);
                },
                session.Elements());
            session.Warn(answer.Value["warnings"]);
            WriteAnswer(request.Format, answer, CorrectionStepTable(answer.Value), out,
                        [&] { WriteForPeople(answer.Value, out); });
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
