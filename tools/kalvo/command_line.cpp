#include "command_line.hpp"

#include <CLI/CLI.hpp>

#include "element_names.hpp"
#include "input_parsing.hpp"
#include "isotope_reports.hpp"
#include "number_text.hpp"
#include "tool_error.hpp"

namespace kalvo::tool {
namespace {

constexpr const char* kDescription =
    "kalvo: element and isotope data for mass spectrometry, and the interferences near a mass.\n"
    "Answers come from the bundled data (AME2020 masses, IUPAC abundances) unless --elements names a file.";

constexpr const char* kFooter =
    "Examples:\n"
    "  kalvo interferences 56Fe --resolution 3000\n"
    "  kalvo isotopes Cl\n"
    "  kalvo mass 40 --json\n"
    "Exit status: 0 on success, 1 when data cannot be read or found, 2 for bad usage.\n"
    "Run 'kalvo SUBCOMMAND --help' for a subcommand's arguments and options.";

// The option values as written, converted once parsing has succeeded.
struct RawOptions {
  bool Json = false;
  bool Csv = false;
  std::string Elements;
  std::string Settings;
  std::string InterferenceFile;
  std::string Components;
  std::string Threshold;
  std::string Resolution;
};

void AddOutputOptions(CLI::App& command, RawOptions& raw) {
  command.add_flag("--json", raw.Json, "Print JSON for programs")->group("Output");
  command.add_flag("--csv", raw.Csv, "Print CSV for programs")->group("Output");
}

void AddDataOptions(CLI::App& command, RawOptions& raw) {
  command.add_option("--elements", raw.Elements, "Elements file to read instead of the bundled one")
      ->type_name("FILE")
      ->group("Data");
  command
      .add_option("--settings", raw.Settings,
                  "Settings file (INI) for the library; the command line goes over it")
      ->type_name("FILE")
      ->group("Data");
}

struct Subcommand {
  Command Which;
  const char* Name;
  const char* Summary;  // the line in kalvo --help
  const char* Details;  // the end of the subcommand's own help
  const char* ArgumentName;  // null for none
  const char* ArgumentHelp;
  bool ReadsData;
};

constexpr Subcommand kSubcommands[] = {
    {Command::kIsotopes, "isotopes", "Every isotope of an element",
     "Lists the isotopes in the order of the elements file, each with its exact mass,\n"
     "natural abundance and relative sensitivity factor.\n",
     "SYMBOL", "Element symbol, such as Fe", true},
    {Command::kIsotope, "isotope", "One isotope, by mass number and symbol",
     "Exit status 1 when the elements file has no such isotope.\n", "ISOTOPE",
     "Isotope, such as 56Fe (also Fe56 or Fe-56)", true},
    {Command::kMain, "main", "The most abundant isotope of an element",
     "Exit status 1 when the elements file has no isotope of the element.\n", "SYMBOL", "Element symbol, such as Cl",
     true},
    {Command::kMass, "mass", "Every isotope of a nominal mass",
     "Lists the isotopes whose mass rounds to the nominal mass of M, in ascending exact mass.\n", "M",
     "Mass in u, 0 to 299.5", true},
    {Command::kElement, "element", "Symbol, atomic number and name of an element", "", "X",
     "Element symbol (Fe), atomic number (26) or English name (iron)", false},
    {Command::kTable, "table", "The periodic table of the library", "", nullptr, nullptr, false},
    {Command::kInterferences, "interferences", "What else shows up within 0.2 u of a mass or an isotope",
     "Lists, in ascending mass, the interference file's entries (the bundled one holds doubly\n"
     "charged ions) and every combination of one to three isotopes of the components, lighter\n"
     "than the target, whose abundance reaches the threshold. Formulas name the components in\n"
     "the order of --components.\n"
     "With an isotope target it also shows each interference's distance from the isotope, in u\n"
     "and in ppm, and the resolving power m/dm needed to separate the two; with --resolution,\n"
     "whether the instrument does.\n",
     "TARGET", "Mass in u (56.0) or isotope (56Fe)", true},
    {Command::kVersion, "version", "Versions of the tool and the library, and the sources of the bundled data", "",
     nullptr, nullptr, false},
};

bool IsSubcommand(std::string_view word) {
  for (const Subcommand& subcommand : kSubcommands) {
    if (word == subcommand.Name) return true;
  }
  return false;
}

void AddInterferenceOptions(CLI::App& command, RawOptions& raw) {
  command
      .add_option("--threshold", raw.Threshold,
                  "Smallest abundance to show, in percent (default " + ShortestText(kDefaultThresholdPercent) + ")")
      ->type_name("PERCENT")
      ->group("Search");
  command
      .add_option("--components", raw.Components,
                  std::string("Elements to combine, each with an optional minimum abundance in percent,\n"
                              "such as Ar,O:0.1 (default ") +
                      kDefaultComponents + ")")
      ->type_name("LIST")
      ->group("Search");
  command.add_option("--interference-file", raw.InterferenceFile, "Interference file instead of the bundled one")
      ->type_name("FILE")
      ->group("Search");
  command
      .add_option("--resolution", raw.Resolution,
                  "Resolving power of the instrument: which interferences it separates\n"
                  "from an isotope target")
      ->type_name("R")
      ->group("Search");
}

// Checks an argument's form, and the element it names, before any data are
// read; the subcommands parse it again where they use it.
void CheckArgument(const Request& request) {
  switch (request.Which) {
    case Command::kIsotopes:
    case Command::kMain:
      RequireElementSymbol(request.Argument);
      break;
    case Command::kIsotope: {
      const std::optional<IsotopeName> isotope = ParseIsotopeName(request.Argument);
      if (!isotope) throw UsageError("not an isotope such as 56Fe: '" + request.Argument + "'");
      RequireElementSymbol(isotope->Symbol);
      break;
    }
    case Command::kMass:
      MassArgument(request.Argument);
      break;
    case Command::kElement:
      FindElement(request.Argument);
      break;
    case Command::kInterferences: {
      const Target target = ParseTarget(request.Argument);
      if (const IsotopeName* isotope = std::get_if<IsotopeName>(&target)) RequireElementSymbol(isotope->Symbol);
      if (request.Resolution && std::holds_alternative<double>(target)) {
        throw UsageError("--resolution needs an isotope target such as 56Fe, not a mass");
      }
      break;
    }
    default:
      break;
  }
}

bool Given(const CLI::App& command, const char* option) {
  const CLI::Option* found = command.get_option_no_throw(option);
  return found != nullptr && found->count() > 0;
}

Request ToRequest(Command which, const std::string& argument, const RawOptions& raw, const CLI::App& command) {
  if (raw.Json && raw.Csv) throw UsageError("--json and --csv exclude each other");
  Request request;
  request.Which = which;
  request.Argument = argument;
  request.Format = raw.Json ? OutputFormat::kJson : raw.Csv ? OutputFormat::kCsv : OutputFormat::kTable;
  if (Given(command, "--elements")) request.ElementsFile = raw.Elements;
  if (Given(command, "--settings")) request.SettingsFile = raw.Settings;
  if (which == Command::kInterferences) {
    if (Given(command, "--interference-file")) request.InterferenceFile = raw.InterferenceFile;
    if (Given(command, "--components")) request.Components = ParseComponents(raw.Components);
    if (Given(command, "--threshold")) {
      request.ThresholdPercent = ParseNumberOption("--threshold", raw.Threshold, 0.0, false);
    }
    if (Given(command, "--resolution")) {
      request.Resolution = ParseNumberOption("--resolution", raw.Resolution, 0.0, true);
    }
  }
  CheckArgument(request);
  return request;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app(kDescription, "kalvo");
  app.footer(kFooter);
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("kalvo ") + KALVO_TOOL_VERSION);
  app.get_formatter()->column_width(34);

  RawOptions raw;
  std::string argument;
  std::vector<std::pair<const Subcommand*, CLI::App*>> commands;
  for (const Subcommand& subcommand : kSubcommands) {
    CLI::App* command = app.add_subcommand(subcommand.Name, subcommand.Summary);
    command->footer(subcommand.Details);
    if (subcommand.ArgumentName != nullptr) {
      command->add_option(subcommand.ArgumentName, argument, subcommand.ArgumentHelp)->required()->type_name("");
    }
    AddOutputOptions(*command, raw);
    if (subcommand.ReadsData) AddDataOptions(*command, raw);
    if (subcommand.Which == Command::kInterferences) AddInterferenceOptions(*command, raw);
    commands.emplace_back(&subcommand, command);
  }

  // CLI11 takes an unknown word for a missing subcommand; name it instead.
  if (argc > 1 && argv[1][0] != '-' && !IsSubcommand(argv[1])) {
    throw UsageError("unknown subcommand '" + std::string(argv[1]) + "' (see 'kalvo --help')");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    // --help or --version: printed, and done.
    return {std::nullopt, app.exit(success)};
  } catch (const CLI::ParseError& error) {
    throw UsageError(std::string(error.what()) + " (see 'kalvo --help')");
  }
  for (const auto& [subcommand, command] : commands) {
    if (command->parsed()) return {ToRequest(subcommand->Which, argument, raw, *command), 0};
  }
  throw UsageError("a subcommand is required (see 'kalvo --help')");
}

}  // namespace kalvo::tool
