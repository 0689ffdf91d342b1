// File checks: every finding a line "file:line: what"; exit status 1 when
// there is one.
#include <CLI/CLI.hpp>

#include "output.hpp"
#include "session.hpp"

namespace kalvo::tool {
namespace {

struct KindName {
  const char* Name;
  int32_t Kind;
};

constexpr KindName kKinds[] = {
    {"guess", KALVO_ANALYSIS_FILE_GUESS},
    {"elements", KALVO_ANALYSIS_FILE_ELEMENTS},
    {"interference", KALVO_ANALYSIS_FILE_INTERFERENCE},
    {"settings", KALVO_ANALYSIS_FILE_SETTINGS},
};

int32_t KindOf(const std::optional<std::string>& name) {
  if (!name) return KALVO_ANALYSIS_FILE_GUESS;
  for (const KindName& kind : kKinds) {
    if (*name == kind.Name) return kind.Kind;
  }
  throw UsageError("--as: not one of guess, elements, interference, settings: '" + *name + "'");
}

}  // namespace

Subcommand CheckCommand() {
  // The option's value lives as long as the command line it belongs to.
  auto kind = std::make_shared<std::optional<std::string>>();
  return {
      "check", "Check elements, interference and settings files",
      "Prints every finding as FILE:LINE: WHAT and exits with status 1 when there is one:\n"
      "where and why the data of an elements file end before the file does, records skipped\n"
      "for a mass above 299, symbols of no element, negative masses, elements whose\n"
      "abundances do not add up to 100 % within 0.1, isotopes listed twice; interference\n"
      "lines out of order of mass or longer than the reader takes whole; settings keys the\n"
      "library ignores, component entries that name no element, minimum abundances that\n"
      "are not percentages. The kind of a file comes from its name (.els, .ils, .ini),\n"
      "else from its first line, unless --as names it.\n",
      [kind](CLI::App& command, Request& request) {
        command.add_option("FILE", request.Arguments, "Files to check")->required()->type_name("");
        command.add_option("--as", *kind, "Read every file as: elements, interference or settings")->type_name("KIND");
      },
      [kind](const Request& request, Session& session, std::ostream& out) {
        const int32_t as = KindOf(*kind);
        std::vector<const char*> paths;
        for (const std::string& path : request.Arguments) paths.push_back(path.c_str());
        const Document answer = session.Ask(
            [&](KalvoAnalysis* c, const char** json) {
              return KalvoAnalysisCheckFiles(c, paths.data(), paths.size(), as, json);
            },
            session.Context());
        WriteAnswer(request.Format, answer, session.Context(), session.Utf8Output(), out);
        return answer.Value["problems"].get<long>() > 0 ? ExitStatus::kDataError : ExitStatus::kSuccess;
      }};
}

}  // namespace kalvo::tool
