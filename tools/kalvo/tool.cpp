#include "tool.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include <CLI/CLI.hpp>

#include "output.hpp"
#include "session.hpp"
#include "text_file.hpp"

namespace kalvo::tool {
namespace {

// The subcommands, in the order of kalvo --help.
std::vector<Subcommand> Subcommands() {
  return {
      IsotopesCommand(), IsotopeCommand(), MainCommand(),          MassCommand(),    ElementCommand(),
      TableCommand(),    ClassesCommand(), InterferencesCommand(), ChooseCommand(),  CorrectCommand(),
      FormulaCommand(),  ExplainCommand(), CheckCommand(),         VersionCommand(), CalibrateCommand(),
  };
}

constexpr const char* kDescription =
    "kalvo: element and isotope data for mass spectrometry, and the interferences near a mass.\n"
    "Answers come from the bundled data (AME2020 masses, IUPAC abundances) unless --elements\n"
    "or a settings file names another elements file.";

constexpr const char* kFooter =
    "Examples:\n"
    "  kalvo interferences 56Fe --resolution 3000\n"
    "  kalvo interferences Fe 75As --csv\n"
    "  kalvo isotopes chlorine\n"
    "  kalvo mass 40 --json\n"
    "  kalvo formula 40Ar16O\n"
    "  kalvo check my.els\n"
    "--elements, --settings, --constants, --json and --csv go before or after the subcommand.\n"
    "A settings file (--settings, else the file KALVO_SETTINGS names) is read as the library\n"
    "reads it: its Setup/Librpath names the data folder, its [interference] entries the\n"
    "components; the command line goes over it.\n"
    "Exit status: 0 on success, 1 when data cannot be read or found (or check finds a\n"
    "problem), 2 for bad usage.\n"
    "Run 'kalvo SUBCOMMAND --help' for a subcommand's arguments and options.";

constexpr const char* kCommonOptions =
    "Also: --elements FILE, --settings FILE, --constants FILE, --json, --csv (before or after the\n"
    "subcommand).\n";

struct Formats {
  bool Json = false;
  bool Csv = false;
};

// The edits (insertions, deletions, substitutions, swaps of neighbours)
// that turn one word into the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The known word nearest a mistyped one, when it is near enough to be
// what was meant: at most a third of its letters wrong.
std::optional<std::string> Nearest(const std::string& word, const std::vector<std::string>& known) {
  std::optional<std::string> best;
  std::size_t bestDistance = std::max<std::size_t>(1, word.size() / 3) + 1;
  for (const std::string& candidate : known) {
    const std::size_t distance = EditDistance(word, candidate);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  return best;
}

std::string Suggestion(const std::optional<std::string>& nearest) {
  return nearest ? "; did you mean '" + *nearest + "'?" : "";
}

// The option names of one command, "--resolution".
std::vector<std::string> OptionNamesOf(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The word that names the subcommand: the first argument that is neither
// an option nor the value of one of the tool's own options (--elements
// FILE), wherever it stands among them.
std::optional<std::string> SubcommandWord(const std::vector<std::string>& arguments, const CLI::App& app) {
  std::vector<std::string> taking;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_expected_min() == 0) continue;
    for (const std::string& name : option->get_lnames()) taking.push_back("--" + name);
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    if (!argument.starts_with('-') || argument == "-") return argument;
    if (argument.find('=') == std::string::npos && Holds(taking, argument)) ++i;
  }
  return std::nullopt;
}

// "interferences", "interferences and correct", "a, b and c".
std::string ListedNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

// The message for the first option that the subcommand (or, without one,
// the tool) does not take: whose option it is, when it is another
// subcommand's, else the nearest it takes.
std::optional<std::string> UnknownOptionMessage(const std::vector<std::string>& arguments, const CLI::App& app,
                                                const CLI::App* chosen) {
  std::vector<std::string> known = OptionNamesOf(app);
  if (chosen != nullptr) {
    const std::vector<std::string> own = OptionNamesOf(*chosen);
    known.insert(known.end(), own.begin(), own.end());
  }
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (!argument.starts_with("--")) continue;
    const std::string name = argument.substr(0, argument.find('='));
    if (Holds(known, name)) continue;
    std::vector<std::string> owners;
    std::vector<std::string> everywhere = known;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
      const std::vector<std::string> names = OptionNamesOf(*command);
      if (command != chosen && Holds(names, name)) owners.push_back(command->get_name());
      if (chosen == nullptr) everywhere.insert(everywhere.end(), names.begin(), names.end());
    }
    if (chosen != nullptr && !owners.empty()) {
      return "unknown option " + QuotedArgument(name) + " for " + chosen->get_name() + " (it belongs to " +
             ListedNames(owners) + "); see 'kalvo " + chosen->get_name() + " --help'";
    }
    if (chosen == nullptr && !owners.empty()) continue;
    const std::string help = chosen != nullptr ? "kalvo " + chosen->get_name() + " --help" : "kalvo --help";
    return "unknown option " + QuotedArgument(name) + Suggestion(Nearest(name, everywhere)) + " (see '" + help + "')";
  }
  return std::nullopt;
}

// Paths the analysis library opens are UTF-8, which it takes its texts
// in: a path of other bytes is said to be one, whichever option named it,
// rather than looked for under another name.
void CheckPathsAreUtf8(const Request& request) {
  const std::pair<const char*, const std::optional<std::string>*> named[] = {
      {"elements file", &request.ElementsFile},
      {"settings file", &request.SettingsFile},
      {"constants file", &request.ConstantsFile},
      {"interference file", &request.InterferenceFile},
      {"peak file", &request.PeakFile},
      {"blank file", &request.BlankFile},
      {"signal data folder", &request.SignalData},
  };
  const auto check = [](const char* what, const std::string& path) {
    if (!IsUtf8(path)) throw UsageError(std::string(what) + " path is not UTF-8: '" + ShownText(path) + "'");
  };
  for (const auto& [what, path] : named) {
    if (*path) check(what, **path);
  }
  if (request.Subcommand == "check") {
    for (const std::string& path : request.Arguments) check("file", path);
  }
}

// What `kalvo` alone prints: how to call it and the subcommands.
std::string ShortUsage(const std::vector<Subcommand>& subcommands) {
  std::string usage = "usage: kalvo SUBCOMMAND [ARGUMENTS] [OPTIONS]\n\nSubcommands:\n";
  for (const Subcommand& subcommand : subcommands) {
    std::string name = subcommand.Name;
    name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
    usage += "  " + name + subcommand.Summary + "\n";
  }
  return usage + "\nRun 'kalvo --help' for the options, 'kalvo SUBCOMMAND --help' for a subcommand's.\n";
}

// Parses the command line once into a request; empty when help or the
// version was asked for (and printed).
std::optional<Request> Parse(const std::vector<std::string>& arguments, const std::vector<Subcommand>& subcommands,
                             std::ostream& out, int& exitStatus) {
  CLI::App app(kDescription, "kalvo");
  app.footer(kFooter);
  app.require_subcommand(1);
  app.fallthrough();
  // Options start with '-' everywhere: an argument that starts with '/' is
  // a path (the root of the current drive on Windows), not an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("kalvo ") + KALVO_TOOL_VERSION);
  app.get_formatter()->column_width(34);

  Request request;
  Formats formats;
  app.add_flag("--json", formats.Json, "Print JSON for programs")->group("Output");
  app.add_flag("--csv", formats.Csv, "Print CSV for programs")->group("Output");
  app.add_option("--elements", request.ElementsFile, "Elements file to read instead of the bundled one")
      ->type_name("FILE")
      ->group("Data");
  app.add_option("--settings", request.SettingsFile, "Settings file (INI) as the library reads it")
      ->type_name("FILE")
      ->group("Data");
  app.add_option("--constants", request.ConstantsFile,
                 "Physical constants (INI: [Constants] ElectronMass) instead of the bundled ones")
      ->type_name("FILE")
      ->group("Data");

  std::vector<CLI::App*> commands;
  for (const Subcommand& subcommand : subcommands) {
    CLI::App* command = app.add_subcommand(subcommand.Name, subcommand.Summary);
    command->footer(subcommand.Details + kCommonOptions);
    subcommand.Define(*command, request);
    commands.push_back(command);
  }

  // CLI11 reads an unknown word as a missing subcommand; name it, wherever
  // it stands among the tool's own options.
  const std::optional<std::string> word = SubcommandWord(arguments, app);
  CLI::App* chosen = nullptr;
  if (word) {
    for (CLI::App* command : commands) {
      if (command->get_name() == *word) chosen = command;
    }
    if (chosen == nullptr) {
      std::vector<std::string> names;
      for (const Subcommand& subcommand : subcommands) names.emplace_back(subcommand.Name);
      throw UsageError("unknown subcommand " + QuotedArgument(*word) + Suggestion(Nearest(*word, names)) +
                       " (see 'kalvo --help')");
    }
  }
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::Success& success) {
    exitStatus = app.exit(success, out, out);
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    if (const std::optional<std::string> message = UnknownOptionMessage(arguments, app, chosen)) {
      throw UsageError(*message);
    }
    // The parser quotes whole arguments; a message stays a line.
    constexpr std::size_t kRoom = 100;
    std::string message = error.what();
    if (message.size() > kRoom) message = message.substr(0, kRoom) + "...";
    throw UsageError(message + " (see 'kalvo --help')");
  }
  if (formats.Json && formats.Csv) throw UsageError("--json and --csv exclude each other");
  request.Format = formats.Json ? OutputFormat::kJson : formats.Csv ? OutputFormat::kCsv : OutputFormat::kTable;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i]->parsed()) {
      request.Subcommand = subcommands[i].Name;
      return request;
    }
  }
  throw UsageError("a subcommand is required (see 'kalvo --help')");
}

}  // namespace

std::optional<std::size_t> ColumnsVariable(const char* text) {
  constexpr std::size_t kNarrowest = 20;
  if (text == nullptr) return std::nullopt;
  std::size_t columns = 0;
  const char* end = text + std::char_traits<char>::length(text);
  const auto [stop, error] = std::from_chars(text, end, columns);
  if (text == end || error != std::errc() || stop != end || columns < kNarrowest) return std::nullopt;
  return columns;
}

std::string QuotedArgument(const std::string& text) {
  constexpr std::size_t kRoom = 60;
  return "'" + (text.size() <= kRoom ? ShownText(text) : ShownText(text.substr(0, kRoom)) + "...") + "'";
}

int RunTool(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  try {
    const std::vector<Subcommand> subcommands = Subcommands();
    SetTableWidth(invocation.TerminalColumns);
    if (invocation.Arguments.empty()) {
      err << ShortUsage(subcommands);
      return static_cast<int>(ExitStatus::kUsageError);
    }
    int exitStatus = 0;
    const std::optional<Request> request = Parse(invocation.Arguments, subcommands, out, exitStatus);
    if (!request) {
      // Help or the version, written whole or said to fail.
      out.flush();
      if (!out) throw DataError("cannot write the output");
      return exitStatus;
    }
    CheckPathsAreUtf8(*request);
    Session session(*request, invocation, err);
    ExitStatus status = ExitStatus::kSuccess;
    for (const Subcommand& subcommand : subcommands) {
      if (request->Subcommand == subcommand.Name) status = subcommand.Run(*request, session, out);
    }
    out.flush();
    if (!out) throw DataError("cannot write the output");
    return static_cast<int>(status);
  } catch (const ToolError& error) {
    err << "kalvo: " << ShownText(error.what()) << '\n';
    return static_cast<int>(error.Status());
  } catch (const std::exception& error) {
    err << "kalvo: " << ShownText(error.what()) << '\n';
    return static_cast<int>(ExitStatus::kDataError);
  }
}

}  // namespace kalvo::tool
