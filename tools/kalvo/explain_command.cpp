// What a measured spectrum or run holds: the tool reads the measurement
// files and hands their bytes to the library, which fits and quantifies.
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "output.hpp"
#include "picture_file.hpp"
#include "sample_options.hpp"
#include "session.hpp"
#include "text_file.hpp"

namespace kalvo::tool {
namespace {

// The options only this subcommand has.
struct ExplainOptions {
  // Excludes BlankTime: the run handler refuses the two together, as each names the blank.
  std::optional<std::string> Blank;
  std::optional<std::string> BlankTime;
  std::optional<std::string> SignalTime;
  // This and the next two fields are all set or all empty once the run handler has checked them;
  // only one or two of them is a usage error.
  std::optional<std::string> Standard;
  std::optional<std::string> StandardValues;
  std::optional<std::string> StandardMaterial;
  std::optional<std::string> InternalStandard;
  std::optional<std::string> Candidates;
  std::optional<std::string> PlotFile;
};

// Null stands for an option that was not given. The pointer reaches into the optional's own
// string, so the optional must stay alive and unchanged for as long as the library call uses it.
const char* ExplainText(const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; }

// The file's bytes handed to the library under its role; what it read
// warns on standard error.
void ReadMeasurement(Session& session, int32_t role, const std::string& path) {
  // The bytes go to the library with their length, not as a C string, so a zero byte inside the
  // file does not cut it short.
  const std::string bytes = ReadFileBytes(path, "measurement", KALVO_ANALYSIS_MEASURED_MOST_BYTES);
  // No bytes would forget the role's measurement: an empty file is
  // refused here instead.
  if (bytes.empty()) throw DataError("the measurement " + ShownText(path) + " is empty");
  // A measurement the library cannot read is data that does not read, not
  // an argument that makes no sense.
  KalvoAnalysis* context = session.Elements();
  // Stays null unless the library sets it. The test below takes success without a document as a
  // failure too, so nothing is parsed from a null pointer.
  const char* json = nullptr;
  // Called directly, not through Session::Ask, so that this function picks the class of the error
  // itself.
  if (KalvoAnalysisReadMeasurement(context, role, ShownText(path).c_str(), bytes.data(), bytes.size(), &json) !=
          KALVO_ANALYSIS_OK ||
      json == nullptr) {
    // The message is fetched from the same context straight after the failed call, before anything
    // else is asked of it.
    throw DataError(KalvoAnalysisLastError(context));
  }
  // Only the warnings of this answer are used. The measurement itself stays with the context under
  // its role, which is where the fit finds it: KalvoAnalysisExplain takes no measurement as an
  // argument.
  const Document read{json, Json::parse(json)};
  session.Warn(read.Value["warnings"]);
}

}  // namespace

Subcommand ExplainCommand() {
  // Shared by the two lambdas below: the first binds the command line options to the fields, the
  // second reads them. CLI11 keeps references to the fields until it parses, after this function
  // has returned, so they cannot be locals; the lambdas' copies of the pointer keep them alive.
  auto options = std::make_shared<ExplainOptions>();
  return {
      "explain", "What a measured spectrum or run holds: elements fitted, quantified, flagged",
      "Fits the intensities of SAMPLE (a two-column spectrum, m/z and counts/s, or a table of\n"
      "intensities per isotope, of samples or of a time-resolved run) by non-negative least\n"
      "squares with the natural isotope patterns of the candidate elements and the ions that\n"
      "form from them (oxides, hydroxides, hydrides, argides, doubly charged: scaled from\n"
      "their element's amount by the tune's ratios, --tune) and from the plasma. Per element:\n"
      "its amount with low and high (twice its standard uncertainty), the isotopes it rests\n"
      "on; per mass: measured, explained, residual and what makes it up; flags for a mass the\n"
      "fit cannot explain, an isotope ratio off the natural one, an element with no free\n"
      "isotope, a reading the fit corrected. A time-resolved run's blank and signal windows\n"
      "are found from the data unless given. --standard with --standard-values and\n"
      "--standard-material calibrates each element; --internal-standard takes out the yield.\n"
      "Example: kalvo explain unknown.csv --standard std.csv --standard-values ref.csv\n"
      "         --standard-material BCR-2G --internal-standard 29Si=230460ug/g\n",
      [options](CLI::App& command, Request& request) {
        *options = ExplainOptions{};
        // Required and exactly one, which is why the run handler can take Arguments.front()
        // without a check.
        command.add_option("SAMPLE", request.Arguments, "The measurement to explain")
            ->type_name("FILE")
            ->required()
            ->expected(1);
        AddMeasuredBlankOption(command, options->Blank);
        command.add_option("--blank-time", options->BlankTime, "Blank windows of a run: 0:15,130:160")
            ->type_name("A:B[,C:D]");
        command.add_option("--signal-time", options->SignalTime, "Signal window of a run: 20:120")->type_name("A:B");
        command.add_option("--standard", options->Standard, "A reference material measured like the sample")
            ->type_name("FILE")
            ->group("Calibration");
        command
            .add_option("--standard-values", options->StandardValues,
                        "Reference values: CSV material,element,value_ug_per_g")
            ->type_name("FILE")
            ->group("Calibration");
        command.add_option("--standard-material", options->StandardMaterial, "The standard's material in them")
            ->type_name("NAME")
            ->group("Calibration");
        command
            .add_option("--internal-standard", options->InternalStandard,
                        "The sample's known content of one element: 29Si=230460ug/g")
            ->type_name("ISOTOPE=AMOUNT")
            ->group("Calibration");
        command
            .add_option("--candidates", options->Candidates,
                        "Elements to fit: Li,Mg,Al (default: every element with an isotope measured)")
            ->type_name("LIST");
        AddTuneOption(command, request);
        AddInstrumentOption(command, request);
        AddProfileOption(command, request);
        AddPlotOption(command, options->PlotFile);
      },
      [options](const Request& request, Session& session, std::ostream& out) {
        const ExplainOptions& o = *options;
        // True when at least one of the three is given but not all. With --standard alone the
        // first half holds and the second does too, so it is refused; with none the first half
        // fails, and with all three the second.
        if ((o.Standard || o.StandardValues || o.StandardMaterial) &&
            !(o.Standard && o.StandardValues && o.StandardMaterial)) {
          throw UsageError("--standard, --standard-values and --standard-material go together");
        }
        if (o.Blank && o.BlankTime) throw UsageError("--blank and --blank-time name the blank twice; give one");
        // Comes before the measurements are read and fitted, so that a refusal costs no work.
        CheckPictureFolder(o.PlotFile);
        if (request.Instrument) {
          session.Ask(
              [&](KalvoAnalysis* c, const char** json) {
                // Only the instrument is passed on. The zero tolerance and the nulls stand for the
                // abundance sensitivity and peak file options as well, none of which this
                // subcommand has.
                return KalvoAnalysisSetInstrument(c, request.Instrument->c_str(), 0.0, nullptr, nullptr, json);
              },
              session.Elements());
        }
        if (request.Tune) {
          session.Ask(
              [&](KalvoAnalysis* c, const char** json) {
                // Only the tune is filled in; a blank given here goes in as a measurement instead,
                // further down.
                return KalvoAnalysisSetSample(c, nullptr, nullptr, request.Tune->c_str(), nullptr, nullptr, json);
              },
              session.Elements());
        }
        UseProfile(request, session);
        // Instrument, tune and profile are in the context by now. Each measurement has to be read
        // before KalvoAnalysisExplain is called, since the fit works on what the context holds.
        ReadMeasurement(session, KALVO_ANALYSIS_MEASURED_SAMPLE, request.Arguments.front());
        if (o.Blank) ReadMeasurement(session, KALVO_ANALYSIS_MEASURED_BLANK, *o.Blank);
        // The check at the top guarantees StandardValues whenever Standard is set, so it is
        // dereferenced below without a test of its own.
        if (o.Standard) {
          ReadMeasurement(session, KALVO_ANALYSIS_MEASURED_STANDARD, *o.Standard);
          const std::string values =
              ReadFileBytes(*o.StandardValues, "reference values", KALVO_ANALYSIS_MEASURED_MOST_BYTES);
          KalvoAnalysis* context = session.Elements();
          // As with a measurement, reference values the library refuses are reported as a data
          // error with the library's own message.
          if (KalvoAnalysisSetReferenceValues(context, ShownText(*o.StandardValues).c_str(), values.data(),
                                              values.size()) != KALVO_ANALYSIS_OK) {
            throw DataError(KalvoAnalysisLastError(context));
          }
        }
        // Options not given go as null, StandardMaterial among them when there is no calibration.
        // Sample, blank and standard are not named here; they were read into the same context
        // above.
        const Document answer = session.Ask(
            [&](KalvoAnalysis* c, const char** json) {
              return KalvoAnalysisExplain(c, ExplainText(o.Candidates), ExplainText(o.BlankTime),
                                          ExplainText(o.SignalTime), ExplainText(o.StandardMaterial),
                                          ExplainText(o.InternalStandard), json);
            },
            session.Elements());
        session.Warn(answer.Value["warnings"]);
        // When this returns true the picture is the whole output and neither JSON nor a table
        // follows. The interference search ignores the same result, because its answer has been
        // written by then.
        if (WritePictureIfAsked(o.PlotFile, session, out)) return ExitStatus::kSuccess;
        if (request.Format == OutputFormat::kJson) {
          out << answer.Text;
        } else {
          // Takes the context and not `answer`, so it has to stay after the Ask that made the fit.
          WriteLastTable(request.Format, session.Elements(), session.Utf8Output(), out);
        }
        return ExitStatus::kSuccess;
      }};
}

}  // namespace kalvo::tool
