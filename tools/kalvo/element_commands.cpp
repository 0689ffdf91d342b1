// The periodic-table subcommands: one element, and the whole table.
#include <CLI/CLI.hpp>

#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

Table ElementTable(const Json& elements) {
  Table table;
  table.Columns = {
      {"number", "Z", true, false, false},
      {"symbol", "symbol", false, false, false},
      {"name", "name", false, false, false},
  };
  for (const Json& element : elements) {
    table.Rows.push_back({{NumberText(element["number"]), element["number"]}, TextCell(element["symbol"]),
                          TextCell(element["name"])});
  }
  return table;
}

void Write(const Request& request, const Document& answer, const Table& table, std::ostream& out) {
  WriteAnswer(request.Format, answer, table, out, [&] { WriteTable(table, out); });
}

}  // namespace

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
            Write(request, answer, ElementTable(Json::array({answer.Value})), out);
            return ExitStatus::kSuccess;
          }};
}

Subcommand TableCommand() {
  return {"table", "The periodic table of the library", "", [](CLI::App&, Request&) {},
          [](const Request& request, Session& session, std::ostream& out) {
            const Document answer = session.Ask(
                [](KalvoAnalysis* c, const char** json) { return KalvoAnalysisPeriodicTable(c, json); },
                session.Context());
            Write(request, answer, ElementTable(answer.Value["elements"]), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
