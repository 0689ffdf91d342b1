// The versions of the tool and its libraries, and where the bundled data
// come from.
#include <CLI/CLI.hpp>

#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {

Subcommand VersionCommand() {
  return {"version", "Versions of the tool and its libraries, and the sources of the bundled data", "",
          [](CLI::App&, Request&) {},
          [](const Request& request, Session& session, std::ostream& out) {
            const std::optional<std::filesystem::path>& folder = session.DataFolder();
            const std::string path = folder ? Utf8Path(*folder) : std::string();
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisVersions(c, "kalvo tool", KALVO_TOOL_VERSION, folder ? path.c_str() : nullptr,
                                               json);
                },
                session.Context());
            WriteAnswer(request.Format, answer, session.Context(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
