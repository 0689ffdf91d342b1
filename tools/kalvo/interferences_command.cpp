// The interference search: what shows up within 0.2 u of each target.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <streambuf>

#include <CLI/CLI.hpp>

#include "listing_options.hpp"
#include "output.hpp"
#include "picture_file.hpp"
#include "sample_options.hpp"
#include "search_options.hpp"
#include "session.hpp"
#include "text_file.hpp"

namespace kalvo::tool {
namespace {

// A targets file lists at most one target for each record an elements file
// can hold (32767), each on a line of at most 255 bytes.
constexpr std::size_t kTargetsFileLimit = 32768u * 256u;  // 8 MiB
constexpr std::size_t kMostTargets = 32767;

// One target a line; blank lines and lines starting with '#' are skipped.
std::vector<std::string> TargetsOfFile(const std::string& path) {
  std::istringstream file(ReadTextFile(path, "targets file", kTargetsFileLimit));
  std::vector<std::string> targets;
  for (std::string line; std::getline(file, line);) {
    const std::size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos || line[begin] == '#') continue;
    const std::size_t end = line.find_last_not_of(" \t\r");
    targets.push_back(line.substr(begin, end - begin + 1));
    if (targets.size() > kMostTargets) {
      throw DataError("the targets file " + path + " lists more than " + std::to_string(kMostTargets) +
                      " targets, one for each record an elements file holds; it is not read");
    }
  }
  return targets;
}

std::vector<std::string> TargetsOf(const Request& request) {
  std::vector<std::string> targets = request.Arguments;
  if (request.TargetsFile) {
    const std::vector<std::string> listed = TargetsOfFile(*request.TargetsFile);
    targets.insert(targets.end(), listed.begin(), listed.end());
  }
  if (request.AllIsotopes && !targets.empty()) throw UsageError("--all takes no other targets");
  if (!request.AllIsotopes && targets.empty()) {
    throw UsageError("name a target (56Fe, Fe, 56.0), a --targets-file or --all");
  }
  return targets;
}

// The help's account of the rows, with the classes as the library defines
// them.
std::string Details() {
  std::string text =
      "Lists for each target, in ascending mass: every isotope of the elements file in the\n"
      "window (isobars); every isotope whose doubly charged ion, at half its mass, is in the\n"
      "window; the interference file's entries (the bundled one holds doubly charged ions),\n"
      "whatever the components; every combination of one to --atoms isotopes of the\n"
      "components (default " +
      DefaultText("atoms") +
      "); and the doubly charged ions of a component element with argon\n"
      "or oxygen (138Ba40Ar++ at half its mass); each whose abundance reaches the threshold.\n"
      "Of the combinations only the ions that form are listed: those that fit a template of\n"
      "data/ion-templates.csv (--templates FILE for your own): a plasma species the blank\n"
      "table lists (40Ar16O, 40Ar15N1H; not 14N14N14N14N), and a sample element's ion of a\n"
      "class with the atoms it carries (an oxide one O, a hydroxide one O and one H, ...).\n"
      "--every-combination lists them all, a template column naming what each fits.\n"
      "An element target stands for each of its isotopes.\n"
      "Formulas are written one way whatever the order of --components: isotope by isotope,\n"
      "mass number first; elements other than Ar, N, O and H first, by atomic number, then\n"
      "Ar, N, O, H; the isotopes of an element by mass number; a repeated atom written\n"
      "again, never counted: 31P16O16O, 38Ar40Ar, 35Cl40Ar, 112Cd++, and 40Ar14N2H, where 2H\n"
      "is deuterium. Tables for a UTF-8 terminal raise the mass numbers (⁴⁰Ar¹⁴N²H); CSV and\n"
      "JSON keep the ASCII text.\n"
      "Abundance: of an isotope or its doubly charged ion, the isotope's; of a file entry,\n"
      "the file's; of a combination, its isotopologue's: the product of its isotopes'\n"
      "abundances times the number of distinct orderings of the isotopes of each element\n"
      "(38Ar40Ar: 2 x 0.996035 x 0.000629 = 0.1253 %). The threshold applies to it; a\n"
      "component's own minimum (O:0.1) applies to each of its isotopes. JSON and CSV also\n"
      "carry library_abundance_percent, the plain product the library's own search gives\n"
      "(empty where it lists no such ion). None of these says how much of an ion a plasma\n"
      "forms.\n"
      "mass is on the neutral-atom scale (a doubly charged ion at M/2), as are delta and\n"
      "m/dm; m/z is the ion's, (M - z me)/z, with the electron mass of the constants file.\n"
      "Each row has a class, the first of these that fits (kalvo classes):\n";
  KalvoAnalysis* context = nullptr;
  const char* json = nullptr;
  if (KalvoAnalysisCreate(&context) == KALVO_ANALYSIS_OK && KalvoAnalysisClasses(context, &json) == KALVO_ANALYSIS_OK) {
    std::size_t width = 0;
    const Json classes = Json::parse(json)["classes"];
    for (const Json& known : classes) width = std::max(width, known["name"].get<std::string>().size());
    for (const Json& known : classes) {
      const std::string name = known["name"];
      text += "  " + name + std::string(width + 2 - name.size(), ' ') + known["definition"].get<std::string>() + ": " +
              known["example"].get<std::string>() + "\n";
    }
  }
  KalvoAnalysisDestroy(context);
  return text +
         "Each row also shows its distance from the target in u and in ppm, and the resolving\n"
         "power m/dm that separates two equal peaks (the figure published tables give), and the\n"
         "R the row needs: the R at which what it leaves in the target's integration window,\n"
         "weighed by abundance (with a sample, by predicted signal), falls below --tolerance\n"
         "of the target's signal, rounded up\n"
         "(\"any\" for a row too small to matter, \"none\" where no R is enough: coinciding masses,\n"
         "or tails). R means what --instrument says. Rows marked \"tail\" stand beside the window\n"
         "and reach it through their peaks' tails (abundance sensitivity): the argon ions one mass\n"
         "unit away (40Ar beside 39K, 40Ar16O beside 57Fe) and doubly charged ions half a mass unit\n"
         "away (91Zr++ beside 45Sc). With --resolution each row's verdict:\n"
         "  separated      below the tolerance, its peak apart from the target's with a valley\n"
         "  within tolerance  below the tolerance, though its peak does not stand apart\n"
         "                 (a small peak, or one whose flank the window misses)\n"
         "  not separated  at or above the tolerance\n"
         "With a sample (--matrix, --analyte, --tune, --blank) each row also gets its predicted\n"
         "signal: counts per second, and the concentration of the analyte it alone would read\n"
         "as, with the model's range; rows are then weighed by these signals, and --sort\n"
         "predicted lists the largest first.\n"
         "JSON and CSV carry every target: CSV has a target column on every row.\n";
}

}  // namespace

Subcommand InterferencesCommand() {
  return {"interferences", "What else shows up within 0.2 u of a mass, an isotope or an element", Details(),
          [](CLI::App& command, Request& request) {
            command.add_option("TARGET", request.Arguments, "Mass in u (56.0), isotope (56Fe) or element (Fe)")
                ->type_name("");
            command.add_flag("--all", request.AllIsotopes, "Every isotope of the elements file")->group("Targets");
            command.add_option("--targets-file", request.TargetsFile, "Targets, one a line")
                ->type_name("FILE")
                ->group("Targets");
            AddThresholdOption(command, request);
            AddComponentsOption(command, request);
            AddInterferenceFileOption(command, request);
            AddResolutionOption(command, request, Resolution::kOptional);
            AddInstrumentOption(command, request);
            command
                .add_option("--tolerance", request.Tolerance,
                            "Share of the target's signal a row may leave and count as separated, in % "
                            "(default " +
                                DefaultText("tolerance_percent") + ")")
                ->type_name("PERCENT")
                ->group("Peaks");
            command
                .add_option("--abundance-sensitivity", request.AbundanceSensitivity,
                            "Signal one mass unit beside a peak per its own: 1e-6, or 1e-6,1e-7 for below,above "
                            "(default: the instrument's, data/peaks.ini)")
                ->type_name("A")
                ->group("Peaks");
            command
                .add_option("--peak-file", request.PeakFile,
                            "Peak constants in the form of data/peaks.ini instead of the bundled ones")
                ->type_name("FILE")
                ->group("Peaks");
            command
                .add_flag("--whole-window", request.WholeWindow,
                          "Pictures span the whole window, not only the masses their peaks occupy")
                ->group("Peaks");
            AddAtomsOption(command, request, "atoms");
            AddChargesOption(command, request);
            AddSampleOptions(command, request, false);
            AddListingOptions(command, request);
            command.add_option("--sort", request.Sort, "Order of each target's rows: mass (the default) or predicted")
                ->type_name("KEY")
                ->check(CLI::IsMember({"mass", "predicted"}))
                ->group("Sample");
            AddPlotOption(command, request.PlotFile);
            AddThreadsOption(command, request);
            AddMaxRowsOption(command, request);
          },
          [](const Request& request, Session& session, std::ostream& out) {
            const std::vector<std::string> targets = TargetsOf(request);
            std::vector<const char*> texts;
            for (const std::string& target : targets) texts.push_back(target.c_str());
            const double threshold =
                session.Number("threshold", request.Threshold, LayerDefaults()["threshold_percent"].get<double>());
            const double resolution = session.Number("resolution", request.Resolution, 0.0);
            const char* components = request.Components ? request.Components->c_str() : nullptr;
            const char* file = request.InterferenceFile ? request.InterferenceFile->c_str() : nullptr;
            const double tolerance = session.Number("tolerance", request.Tolerance, 0.0);
            session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisSetInstrument(
                      c, request.Instrument ? request.Instrument->c_str() : nullptr, tolerance,
                      request.AbundanceSensitivity ? request.AbundanceSensitivity->c_str() : nullptr,
                      request.PeakFile ? request.PeakFile->c_str() : nullptr, json);
                },
                session.Elements());
            KalvoAnalysisSetPictureWindow(session.Elements(), request.WholeWindow ? 1 : 0);
            KalvoAnalysisSetThreads(session.Elements(),
                                    static_cast<int32_t>(session.Number("threads", request.Threads, 0.0)));
            // Past what a size_t holds (a 32-bit build) is no budget at all.
            const double rows = session.Number("max rows", request.MaxRows, 0.0);
            KalvoAnalysisSetRowBudget(session.Elements(),
                                      static_cast<size_t>(std::min(rows, static_cast<double>(SIZE_MAX))));
            const bool byPrediction = request.Sort && *request.Sort == "predicted";
            if (byPrediction && !NamesSample(request)) {
              throw UsageError("--sort predicted needs a sample: --matrix or --analyte (also --tune, --blank)");
            }
            UseSample(request, session, false);
            UseListing(request, session);
            const auto atoms =
                static_cast<int32_t>(session.Number("atoms", request.Atoms, LayerDefaults()["atoms"].get<double>()));
            const char* charges = request.Charges ? request.Charges->c_str() : nullptr;
            // The answer goes out as the library writes it, target by
            // target, in the form asked for.
            // A table for a terminal narrower than it is written again a row
            // at a time, from the kept answer's table document.
            const bool toTerminal =
                request.Format == OutputFormat::kTable && TableWidth() && !PicturesToOutput(request.PlotFile);
            const int32_t flags = (request.PlotFile || toTerminal ? KALVO_ANALYSIS_KEEP_ANSWER : 0) |
                                  (byPrediction ? KALVO_ANALYSIS_SORT_PREDICTED : 0) |
                                  (session.Utf8Output() ? KALVO_ANALYSIS_RAISED_TEXT : 0);
            CheckPictureFolder(request.PlotFile);
            // With --plot - the picture is the output: the answer is made
            // for it and goes nowhere.
            struct Discard : std::streambuf {
              int overflow(int c) override { return traits_type::not_eof(c); }
              std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
            } nowhere;
            std::ostream discarded(&nowhere);
            std::ostringstream screen;
            session.Write(
                [&](KalvoAnalysis* c, KalvoAnalysisWrite write, void* user) {
                  return KalvoAnalysisWriteInterferences(c, texts.data(), texts.size(), components, file, threshold,
                                                         resolution, atoms, charges, AnswerFormatOf(request.Format),
                                                         flags, write, user);
                },
                session.Elements(),
                PicturesToOutput(request.PlotFile) ? discarded
                : toTerminal                       ? screen
                                                   : out);
            if (toTerminal) {
              const char* table = nullptr;
              if (WidestLine(screen.str()) <= *TableWidth() ||
                  KalvoAnalysisTable(session.Elements(), KALVO_ANALYSIS_FORMAT_TABLE, &table) != KALVO_ANALYSIS_OK) {
                out << screen.str();
              } else {
                WriteTableDocument(Json::parse(table), session.Utf8Output(), out);
              }
            }
            WritePictureIfAsked(request.PlotFile, session, out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
