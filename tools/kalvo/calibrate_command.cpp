// kalvo calibrate: an instrument profile from a measured blank and a tune
// solution of known concentrations, for --profile in the commands that
// predict signals.
#include <CLI/CLI.hpp>

#include <sstream>

#include "named_file.hpp"
#include "output.hpp"
#include "session.hpp"
#include "text_file.hpp"

namespace kalvo::tool {
namespace {

// A measurement is a few megabytes at most; the library bounds it too.
constexpr std::size_t kMeasurementLimit = std::size_t{64} << 20;
constexpr std::size_t kTuneValuesLimit = std::size_t{1} << 20;

// The calibration's warnings are texts; Warn takes findings.
void WarnEach(Session& session, const Json& warnings) {
  Json findings = Json::array();
  for (const Json& warning : warnings) findings.push_back({{"file", nullptr}, {"line", nullptr}, {"message", warning}});
  session.Warn(findings);
}

void ReadInto(Session& session, int32_t role, const std::string& path, const char* what) {
  const std::string text = ReadTextFile(path, what, kMeasurementLimit);
  const Document read = session.Ask(
      [&](KalvoAnalysis* c, const char** json) {
        return KalvoAnalysisReadMeasurement(c, role, path.c_str(), text.data(), text.size(), json);
      },
      session.Elements());
  WarnEach(session, read.Value["warnings"]);
}

std::string Figure(const Json& value) { return value.is_null() ? "not measured" : value.dump(); }

// What the profile holds, for people.
void WriteSummary(const Json& answer, const std::optional<std::string>& file, std::ostream& out) {
  out << "Instrument profile of a " << answer["instrument"].get<std::string>() << " instrument";
  if (file) out << ", written to " << ShownText(*file);
  out << "\n\n";
  out << "CeO+/Ce+    " << Figure(answer["oxide_ratio"]) << "\n";
  out << "Ba++/Ba+    " << Figure(answer["doubly_charged_ratio"]) << "\n";
  const Json& sides = answer["abundance_sensitivity"];
  out << "abundance sensitivity  ";
  if (sides.is_null()) {
    out << "not measured\n";
  } else {
    out << "M-1 " << Figure(sides["low"]) << ", M+1 " << Figure(sides["high"]) << " (beside "
        << sides["peak"].get<std::string>() << ")\n";
  }
  out << "\nsensitivity (counts/s per ug/L)\n";
  for (const Json& point : answer["sensitivity"]) {
    out << "  " << point["isotope"].get<std::string>() << "  " << point["cps_per_ug_per_l"].dump() << "\n";
  }
  out << "\nblank (ug/L equivalent at the main ion)\n";
  for (const Json& level : answer["blank_levels"]) {
    out << "  " << level["species"].get<std::string>() << " (m/z " << level["mz"].dump() << ")  "
        << level["bec_ug_per_l"].dump() << "\n";
  }
}

}  // namespace

Subcommand CalibrateCommand() {
  return {"calibrate", "An instrument profile from a measured blank and tune",
          "Measures what the predicted signal otherwise takes from the bundled estimates: the level\n"
          "of each plasma species in the blank, CeO+/Ce+ and Ba++/Ba+ of the tune (which scale every\n"
          "element's oxide and doubly charged ions), the sensitivity against m/z at an isotope of\n"
          "each tune element free of the tune's other ions, and the abundance sensitivity beside a\n"
          "strong peak where the counts show it. The blank and tune are spectra (m/z, counts/s) or\n"
          "tables of intensities per isotope, as instruments export them; the tune values a CSV\n"
          "element,value_ug_per_l. The profile (-o FILE, else standard output) holds no date: the\n"
          "same measurements give the same file. Use it with --profile FILE in interferences,\n"
          "choose and correct.\n"
          "Example: kalvo calibrate --blank blank.csv --tune tune.csv --tune-values tune-values.csv"
          " -o profile.csv\n",
          [](CLI::App& command, Request& request) {
            AddMeasuredBlankOption(command, request.BlankFile)->required();
            command.add_option("--tune", request.TuneFile, "The measured tune solution")->type_name("FILE")->required();
            command
                .add_option("--tune-values", request.TuneValuesFile,
                            "The tune's concentrations: CSV element,value_ug_per_l")
                ->type_name("FILE")
                ->required();
            AddInstrumentOption(command, request);
            command.add_option("-o,--output", request.OutputFile, "Where the profile goes (default: standard output)")
                ->type_name("PROFILE");
          },
          [](const Request& request, Session& session, std::ostream& out) {
            if (request.Instrument) {
              session.Ask(
                  [&](KalvoAnalysis* c, const char** json) {
                    return KalvoAnalysisSetInstrument(c, request.Instrument->c_str(), 0.0, nullptr, nullptr, json);
                  },
                  session.Elements());
            }
            ReadInto(session, KALVO_ANALYSIS_MEASURED_BLANK, *request.BlankFile, "blank measurement");
            ReadInto(session, KALVO_ANALYSIS_MEASURED_TUNE, *request.TuneFile, "tune measurement");
            const std::string values = ReadTextFile(*request.TuneValuesFile, "tune values file", kTuneValuesLimit);
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisCalibrate(c, values.data(), values.size(), json);
                },
                session.Elements());
            WarnEach(session, answer.Value["warnings"]);
            const std::string profile = answer.Value["profile"].get<std::string>();
            if (request.OutputFile && *request.OutputFile != "-") {
              if (const std::optional<std::string> reason = WriteNamedFile(*request.OutputFile, profile)) {
                throw DataError("cannot write the profile to " + ShownText(*request.OutputFile) + ": " + *reason);
              }
              if (request.Format == OutputFormat::kJson) {
                out << answer.Text;
              } else {
                WriteSummary(answer.Value, request.OutputFile, out);
              }
            } else if (request.Format == OutputFormat::kJson) {
              out << answer.Text;
            } else {
              out << profile;
            }
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
