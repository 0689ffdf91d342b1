// Correction equations: what subtracts, from an isotope's signal, each
// interference the resolving power leaves, and what that costs.
#include <memory>

#include <CLI/CLI.hpp>

#include "correct_command.hpp"
#include "output.hpp"
#include "sample_options.hpp"
#include "search_options.hpp"
#include "session.hpp"

namespace kalvo::tool {

void WriteCorrectionsForPeople(KalvoAnalysis* context, std::ostream& out) {
  const char* text = nullptr;
  if (KalvoAnalysisTable(context, KALVO_ANALYSIS_FORMAT_TABLE, &text) != KALVO_ANALYSIS_OK || text == nullptr) {
    throw DataError(KalvoAnalysisLastError(context));
  }
  // What was asked is the choice's, and so is the note's place.
  Json document = Json::parse(text);
  Json& sections = document["sections"];
  if (!sections.empty()) sections.erase(sections.begin());
  if (!sections.empty()) sections.back()["after"] = Json::array();
  WriteTableDocument(document, false, out);
}

namespace {

struct CorrectOptions {
  std::optional<std::string> Ratios;
  std::optional<std::string> Monitors;
  std::optional<std::string> Counts;
  std::optional<std::string> MaxChain;
};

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
          "noise of the equation over that of the target's mass alone (at the predicted\n"
          "signals, or the signals of --counts). Equations that cannot be made say why.\n"
          "Every ion is weighed by the signal predicted for the sample (--matrix, --analyte,\n"
          "--absent, ..., as for choose; an element the sample neither names nor lists as\n"
          "absent is a trace at the analyte's concentration): an interference is corrected\n"
          "where what the resolving power leaves of it reaches the tolerance's share of the\n"
          "target's signal, and a monitor's own interferences only as far as they would\n"
          "leave as much in the equation. A monitor is chosen among the quietest by the\n"
          "counts it carries, under no isobar of an element the sample holds where one will\n"
          "do (m83, not m84 under 84Sr, for krypton). Chains hold at most --max-chain\n"
          "monitor masses, and a question that would search more windows than their budget\n"
          "is refused. Ions of more atoms than --atoms are left out. Without --resolution\n"
          "nothing is separated.\n"
          "Example: kalvo correct 75As --components Ar,O,N,H,C,Cl --matrix Cl:1% --instrument quadrupole\n",
          [options](CLI::App& command, Request& request) {
            command.add_option("TARGET", request.Arguments, "Isotope to correct: 75As")
                ->type_name("")
                ->required()
                ->expected(1);
            AddComponentsOption(command, request);
            AddResolutionOption(command, request, Resolution::kOptional);
            AddThresholdOption(command, request);
            AddInterferenceFileOption(command, request);
            AddAtomsOption(command, request, "correction_atoms");
            AddChargesOption(command, request);
            AddSampleOptions(command, request, true);
            command
                .add_option("--ratio", options->Ratios,
                            "Measured ratios in place of coefficients: 40Ar37Cl/40Ar35Cl=0.3200")
                ->type_name("LIST")
                ->group("Equation");
            command.add_option("--monitor", options->Monitors, "The isotopologue to monitor an ion through: 99Ru")
                ->type_name("LIST")
                ->group("Equation");
            command.add_option("--counts", options->Counts, "Measured signals for the noise: m75=1e5,m77=2e4")
                ->type_name("LIST")
                ->group("Equation");
            command
                .add_option("--max-chain", options->MaxChain,
                            "Most monitor masses one chain may hold, 1 to " + DefaultText("most_chain") + " (default " +
                                DefaultText("max_chain") + "); the windows searched for monitors grow with it")
                ->type_name("N")
                ->group("Equation");
          },
          [options](const Request& request, Session& session, std::ostream& out) {
            const std::string& target = request.Arguments.front();
            const double resolution = session.Number("resolution", request.Resolution, 0.0);
            const double threshold =
                session.Number("threshold", request.Threshold, LayerDefaults()["threshold_percent"].get<double>());
            // 0: the library's own default for equations.
            const auto atoms = static_cast<int32_t>(session.Number("atoms", request.Atoms, 0.0));
            auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
            UseSample(request, session, true);
            if (options->MaxChain) {
              const auto chain = static_cast<int32_t>(session.Number("max chain", options->MaxChain, 0.0));
              KalvoAnalysisSetCorrectionChain(session.Elements(), chain);
            }
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisCorrect(c, target.c_str(), text(request.Components), nullptr,
                                              text(options->Ratios), text(options->Monitors), text(options->Counts),
                                              text(request.InterferenceFile), threshold, resolution, atoms,
                                              text(request.Charges), json);
                },
                session.Elements());
            session.Warn(answer.Value["warnings"]);
            WriteAnswer(request.Format, answer, session.Elements(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
