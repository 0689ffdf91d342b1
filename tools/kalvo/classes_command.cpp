// The classes of interference as the library defines them, in the order
// they are tried.
#include <CLI/CLI.hpp>

#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {

Subcommand ClassesCommand() {
  return {"classes", "The classes of interference, each with its definition and an example",
          "An interference's class is the first of these whose definition fits. The plasma atoms\n"
          "are Ar, O, N, H and C (the gas, water, air, carbon); \"another element\" is any other.\n"
          "An ion of plasma atoms alone is plasma; one with another element is named after what\n"
          "that element is bound to.\n",
          [](CLI::App&, Request&) {},
          [](const Request& request, Session& session, std::ostream& out) {
            const Document answer = session.Ask(
                [](KalvoAnalysis* c, const char** json) { return KalvoAnalysisClasses(c, json); }, session.Context());
            WriteAnswer(request.Format, answer, session.Context(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
