#include "listing_options.hpp"

namespace kalvo::tool {

void AddListingOptions(CLI::App& command, Request& request) {
  command
      .add_flag("--every-combination", request.EveryCombination,
                "List every combination of the components, not only the ions that form; a column\n"
                "names the template each row fits (none where it fits none)")
      ->group("Search");
  command
      .add_option("--templates", request.TemplatesFile,
                  "Templates of the ions that form in the form of data/ion-templates.csv instead of the\n"
                  "bundled ones")
      ->type_name("FILE")
      ->group("Search");
}

void UseListing(const Request& request, Session& session) {
  if (!request.EveryCombination && !request.TemplatesFile) return;
  session.Ask(
      [&](KalvoAnalysis* c, const char** json) {
        return KalvoAnalysisSetIonTemplates(c, request.TemplatesFile ? request.TemplatesFile->c_str() : nullptr,
                                            request.EveryCombination ? 1 : 0, json);
      },
      session.Elements());
}

}  // namespace kalvo::tool
