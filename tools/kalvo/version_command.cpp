// The versions of the tool and its libraries, and where the bundled data
// come from.
#include <CLI/CLI.hpp>

#include "kalvo.h"
#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

constexpr const char* kMassesSource =
    "AME2020 atomic mass evaluation (M. Wang et al., Chinese Physics C 45 (2021) 030003)";
constexpr const char* kAbundancesSource =
    "IUPAC CIAAW isotopic compositions of the elements 2021, with its 2024 revision of Zr, Gd and Lu";

std::string CoreVersion() {
  KalvoWideChar text[64] = {};
  if (KALVO_GetVersion(text) == 0) return std::string();
  std::string version;
  for (const KalvoWideChar* c = text; *c != 0 && c < text + 63; ++c) version.push_back(static_cast<char>(*c & 0x7F));
  return version;
}

}  // namespace

Subcommand VersionCommand() {
  return {"version", "Versions of the tool and its libraries, and the sources of the bundled data", "",
          [](CLI::App&, Request&) {},
          [](const Request& request, Session& session, std::ostream& out) {
            Table table;
            table.Columns = {
                {"version", "kalvo tool version", false, false, false},
                {"library_version", "C interface version text (KALVO_GetVersion)", false, false, false},
                {"analysis_version", "analysis library version (KalvoAnalysisVersion)", false, false, false},
                {"masses", "masses", false, false, false},
                {"abundances", "abundances", false, false, false},
                {"data_folder", "bundled data", false, false, false},
            };
            const std::optional<std::filesystem::path>& folder = session.DataFolder();
            table.Rows.push_back({TextCell(KALVO_TOOL_VERSION), TextCell(CoreVersion()),
                                  TextCell(KalvoAnalysisVersion()), TextCell(kMassesSource),
                                  TextCell(kAbundancesSource),
                                  folder ? TextCell(Utf8Path(*folder)) : Cell{"not found", nullptr}});
            if (request.Format == OutputFormat::kJson) {
              Json record = Json::object();
              for (std::size_t i = 0; i < table.Columns.size(); ++i) record[table.Columns[i].Key] = table.Rows[0][i].Value;
              out << record.dump(2) << '\n';
            } else if (request.Format == OutputFormat::kCsv) {
              WriteCsv(table, out);
            } else {
              WriteRecord(table, out);
            }
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
