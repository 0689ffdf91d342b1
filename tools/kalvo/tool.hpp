// The command-line tool: what it is asked (a request, parsed once from the
// command line), how it fails, and the subcommands it knows.  The answers
// come from the analysis library; the tool only reads arguments and writes
// what the library answers as tables for people, CSV or JSON.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kalvo::tool {

enum class ExitStatus : int {
  kSuccess = 0,
  kDataError = 1,   // data that cannot be read or found; a check that finds problems
  kUsageError = 2,  // arguments that make no sense
};

class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}
  ExitStatus Status() const { return status_; }

 private:
  ExitStatus status_;
};

inline ToolError UsageError(const std::string& message) { return {ExitStatus::kUsageError, message}; }
inline ToolError DataError(const std::string& message) { return {ExitStatus::kDataError, message}; }

// A bad argument in single quotes for a message, cut after 60 bytes, each
// byte that is not UTF-8 written \xFF.
std::string QuotedArgument(const std::string& text);

enum class OutputFormat { kTable, kJson, kCsv };

// Everything the command line says.
struct Request {
  std::string Subcommand;
  std::vector<std::string> Arguments;  // the subcommand's positional arguments
  OutputFormat Format = OutputFormat::kTable;
  std::optional<std::string> ElementsFile;
  std::optional<std::string> SettingsFile;
  std::optional<std::string> ConstantsFile;
  // The search's options.
  std::optional<std::string> InterferenceFile;
  std::optional<std::string> Components;
  std::optional<std::string> Threshold;
  std::optional<std::string> Resolution;
  // The instrument's peaks.
  std::optional<std::string> Instrument;
  std::optional<std::string> Tolerance;
  std::optional<std::string> AbundanceSensitivity;
  std::optional<std::string> PeakFile;
  bool WholeWindow = false;
  std::optional<std::string> Atoms;    // --atoms N
  std::optional<std::string> Charges;  // --charges 1,2
  // The sample a predicted signal is for.
  std::optional<std::string> Matrix;
  std::optional<std::string> Analyte;
  std::optional<std::string> Tune;
  std::optional<std::string> BlankFile;
  std::optional<std::string> SignalData;
  std::optional<std::string> Profile;  // --profile FILE
  // What calibrate reads and writes.
  std::optional<std::string> TuneFile;
  std::optional<std::string> TuneValuesFile;
  std::optional<std::string> OutputFile;  // -o PROFILE
  std::optional<std::string> Absent;      // --absent Kr,Pd
  std::optional<std::string> Sort;        // "mass" or "predicted"
  std::optional<std::string> TargetsFile;
  bool AllIsotopes = false;
  std::optional<std::string> PlotFile;  // --plot
  std::optional<std::string> Threads;   // --threads N
  // Which ions are listed.
  bool EveryCombination = false;             // --every-combination
  std::optional<std::string> TemplatesFile;  // --templates FILE
  std::optional<std::string> MaxRows;        // --max-rows N
};

// What the tool gets from its platform's entry point.
struct Invocation {
  std::vector<std::string> Arguments;           // UTF-8, without the program name
  std::string ExecutablePath;                   // UTF-8; may be empty
  std::optional<std::string> SettingsVariable;  // KALVO_SETTINGS, when set and not empty
  // The width tables fit in: COLUMNS when set, else the terminal's when the
  // output is one; none (tables as wide as they are) for files and pipes.
  std::optional<std::size_t> TerminalColumns;
  // Whether the output takes UTF-8 beyond ASCII: tables for people then
  // raise mass numbers (⁴⁰Ar¹⁶O).
  bool Utf8Output = false;
};

// COLUMNS as a width, when it is a number of at least 20.
std::optional<std::size_t> ColumnsVariable(const char* text);

class Session;

// One subcommand: its name and help, the arguments and options it takes,
// and what it does with a parsed request.  A subcommand is one file that
// makes one of these, and one line in the list of subcommands.
struct Subcommand {
  const char* Name;
  const char* Summary;  // the line in kalvo --help
  std::string Details;  // the end of its own help
  std::function<void(CLI::App& command, Request& request)> Define;
  std::function<ExitStatus(const Request& request, Session& session, std::ostream& out)> Run;
};

Subcommand IsotopesCommand();
Subcommand IsotopeCommand();
Subcommand MainCommand();
Subcommand MassCommand();
Subcommand ElementCommand();
Subcommand TableCommand();
Subcommand ClassesCommand();
Subcommand InterferencesCommand();
Subcommand ChooseCommand();
Subcommand CorrectCommand();
Subcommand FormulaCommand();
Subcommand ExplainCommand();
Subcommand CheckCommand();
Subcommand VersionCommand();
Subcommand CalibrateCommand();

// The whole tool: parses, answers, writes; returns the exit status.
// Warnings and errors go to `err` as lines starting "kalvo: ".
int RunTool(const Invocation& invocation, std::ostream& out, std::ostream& err);

}  // namespace kalvo::tool
