// The isotope subcommands: every isotope of an element, one isotope, the
// most abundant isotope, every isotope of a nominal mass.
#include <CLI/CLI.hpp>

#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

// One positional argument, named in the help.
std::function<void(CLI::App&, Request&)> OneArgument(const char* name, const char* help) {
  return [name, help](CLI::App& command, Request& request) {
    command.add_option(name, request.Arguments, help)->required()->expected(1)->type_name("");
  };
}

using Call = int32_t (*)(KalvoAnalysis*, const char*, const char**);

Document AskAbout(Session& session, Call call, const std::string& argument) {
  return session.Ask([&](KalvoAnalysis* c, const char** json) { return call(c, argument.c_str(), json); },
                     session.Elements());
}

}  // namespace

Subcommand IsotopesCommand() {
  return {"isotopes", "Every isotope of an element",
          "Lists the isotopes in the order of the elements file, each with its exact mass,\n"
          "natural abundance (as the file writes it) and relative sensitivity factor.\n",
          OneArgument("ELEMENT", "Element: symbol (Fe), atomic number (26) or name (iron)"),
          [](const Request& request, Session& session, std::ostream& out) {
            const Document answer = AskAbout(session, KalvoAnalysisIsotopes, request.Arguments.at(0));
            WriteAnswer(request.Format, answer, session.Elements(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

namespace {

// A subcommand that answers one isotope.
Subcommand OneIsotopeCommand(const char* name, const char* summary, const char* details, const char* argument,
                             const char* help, Call call) {
  return {name, summary, details, OneArgument(argument, help),
          [call](const Request& request, Session& session, std::ostream& out) {
            const Document answer = AskAbout(session, call, request.Arguments.at(0));
            WriteAnswer(request.Format, answer, session.Elements(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace

Subcommand IsotopeCommand() {
  return OneIsotopeCommand("isotope", "One isotope, by mass number and element",
                           "Exit status 1 when the elements file has no such isotope.\n", "ISOTOPE",
                           "Isotope: 56Fe, Fe56, Fe-56 or iron-56", KalvoAnalysisIsotope);
}

Subcommand MainCommand() {
  return OneIsotopeCommand("main", "The most abundant isotope of an element",
                           "Exit status 1 when the elements file has no isotope of the element.\n", "ELEMENT",
                           "Element: symbol (Cl), atomic number (17) or name (chlorine)", KalvoAnalysisMainIsotope);
}

Subcommand MassCommand() {
  return {"mass", "Every isotope of a nominal mass",
          "Lists the isotopes whose mass rounds to the nominal mass of M, in ascending exact mass.\n",
          OneArgument("M", "Mass in u, from 0 up to (not including) 299.5"),
          [](const Request& request, Session& session, std::ostream& out) {
            const Document answer = AskAbout(session, KalvoAnalysisNominalMass, request.Arguments.at(0));
            WriteAnswer(request.Format, answer, session.Elements(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
