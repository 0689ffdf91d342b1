// The periodic-table subcommands: one element, and the whole table.
#include <CLI/CLI.hpp>

#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {

Subcommand ElementCommand() {
  return {"element", "Atomic number, symbol and name of an element",
          "Names are the IUPAC spellings (aluminium, caesium, sulfur); aluminum, cesium and\n"
          "sulphur are understood as well.\n",
          [](CLI::App& command, Request& request) {
            command.add_option("ELEMENT", request.Arguments, "Symbol (Fe), atomic number (26) or name (iron)")
                ->required()
                ->expected(1)
                ->type_name("");
          },
          [](const Request& request, Session& session, std::ostream& out) {
            const std::string& element = request.Arguments.at(0);
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisElement(c, element.c_str(), json); },
                session.Context());
            WriteAnswer(request.Format, answer, session.Context(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

Subcommand TableCommand() {
  return {"table", "The periodic table of the library", "", [](CLI::App&, Request&) {},
          [](const Request& request, Session& session, std::ostream& out) {
            const Document answer =
                session.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisPeriodicTable(c, json); },
                            session.Context());
            WriteAnswer(request.Format, answer, session.Context(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
