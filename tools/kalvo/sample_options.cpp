#include "sample_options.hpp"

#include "search_options.hpp"
#include "text_file.hpp"

namespace kalvo::tool {
namespace {

const char* TextOf(const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; }

}  // namespace

void AddTuneOption(CLI::App& command, Request& request) {
  command
      .add_option("--tune", request.Tune,
                  "The tune report's ratios: " + DefaultText("tune") +
                      " (the defaults), and any element's own\n"
                      "such as Nd++/Nd+=0.02 or LaO/La=0.015")
      ->type_name("LIST")
      ->group("Sample");
}

CLI::Option* AddMeasuredBlankOption(CLI::App& command, std::optional<std::string>& file) {
  return command
      .add_option("--blank", file,
                  "A measured blank: a spectrum or a table of intensities per isotope, as the instrument exports it")
      ->type_name("FILE");
}

void AddSampleOptions(CLI::App& command, Request& request, bool instrument) {
  command
      .add_option("--matrix", request.Matrix,
                  "Elements of the sample's matrix with their concentrations: Ca:1000mg/L,Cl:2%,Na:50ug/L\n"
                  "(mg/L, ug/L, ng/L, g/L, % as g per 100 mL, ppm, ppb, ppt; a bare number is so many\n"
                  "times the analyte's concentration, none is 1)")
      ->type_name("LIST")
      ->group("Sample");
  command
      .add_option("--analyte", request.Analyte, "The analyte's concentration (default " + DefaultText("analyte") + ")")
      ->type_name("CONC")
      ->group("Sample");
  AddTuneOption(command, request);
  command
      .add_option("--blank", request.BlankFile,
                  "A measured blank in place of the bundled one, in the form of data/signal/blank-quadrupole.csv")
      ->type_name("FILE")
      ->group("Sample");
  command
      .add_option("--signal-data", request.SignalData,
                  "A folder with the files of data/signal (energies, constants, blanks, sensitivities) holding\n"
                  "your own figures, in place of the bundled ones")
      ->type_name("DIR")
      ->group("Sample");
  AddProfileOption(command, request);
  command
      .add_option("--absent", request.Absent,
                  "Elements the sample does not hold: Kr,Pd (an element neither in the matrix nor\n"
                  "absent is taken as an unknown trace at the analyte's concentration)")
      ->type_name("LIST")
      ->group("Sample");
  if (instrument) AddInstrumentOption(command, request);
}

bool NamesSample(const Request& request) {
  return request.Matrix || request.Analyte || request.Tune || request.BlankFile || request.SignalData ||
         request.Absent || request.Profile;
}

void AddProfileOption(CLI::App& command, Request& request) {
  command
      .add_option("--profile", request.Profile,
                  "An instrument profile (kalvo calibrate): its blank, tune ratios, sensitivity and abundance\n"
                  "sensitivity in place of the bundled estimates")
      ->type_name("FILE")
      ->group("Sample");
}

void UseProfile(const Request& request, Session& session) {
  if (!request.Profile) return;
  // A profile is a few kilobytes; the library bounds it too.
  const std::string text = ReadTextFile(*request.Profile, "instrument profile", std::size_t{1} << 20);
  KalvoAnalysis* context = session.Elements();
  if (KalvoAnalysisUseProfile(context, request.Profile->c_str(), text.data(), text.size()) != KALVO_ANALYSIS_OK) {
    throw DataError(KalvoAnalysisLastError(context));
  }
}

void UseSample(const Request& request, Session& session, bool instrument) {
  if (instrument && request.Instrument) {
    session.Ask(
        [&](KalvoAnalysis* c, const char** json) {
          return KalvoAnalysisSetInstrument(c, request.Instrument->c_str(), 0.0, nullptr, nullptr, json);
        },
        session.Elements());
  }
  UseProfile(request, session);
  if (request.Matrix || request.Analyte || request.Tune || request.BlankFile || request.SignalData) {
    const Document sample = session.Ask(
        [&](KalvoAnalysis* c, const char** json) {
          return KalvoAnalysisSetSample(c, TextOf(request.Matrix), TextOf(request.Analyte), TextOf(request.Tune),
                                        TextOf(request.BlankFile), TextOf(request.SignalData), json);
        },
        session.Elements());
    session.Warn(sample.Value["warnings"]);
  }
  if (request.Absent) {
    const Document absent = session.Ask(
        [&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisSetAbsent(c, request.Absent->c_str(), json); },
        session.Elements());
    session.Warn(absent.Value["warnings"]);
  }
}

}  // namespace kalvo::tool
