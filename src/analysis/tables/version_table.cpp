#include "analysis/tables/version_table.hpp"

#include "analysis/documents/json_writer.hpp"
#include "common/core_version.hpp"

namespace kalvo::analysis {
namespace {

// The sources of the bundled data (data/README.md).
constexpr std::string_view kMassesSource =
    "AME2020 atomic mass evaluation (M. Wang et al., Chinese Physics C 45 (2021) 030003)";
constexpr std::string_view kAbundancesSource =
    "IUPAC CIAAW isotopic compositions of the elements 2021, with its 2024 revision of Zr, Gd and Lu";

TableCell TextOrNone(const std::optional<std::string>& text, std::string_view none) {
  if (!text) return {std::string(none), std::monostate{}};
  return {*text, *text};
}

TableCell TextOf(std::string_view text) { return {std::string(text), std::string(text)}; }

}  // namespace

std::string FrontEndTitle(const FrontEndFacts& facts) {
  return (facts.Name.empty() ? std::string("front end") : facts.Name) + " version";
}

std::vector<TableColumn> VersionColumns(const std::string& title) {
  return {
      {"version", title, false, Audience::kEveryone},
      {"library_version", "C interface version text (KALVO_GetVersion)", false, Audience::kEveryone},
      {"analysis_version", "analysis library version (KalvoAnalysisVersion)", false, Audience::kEveryone},
      {"masses", "masses", false, Audience::kEveryone},
      {"abundances", "abundances", false, Audience::kEveryone},
      {"data_folder", "bundled data", false, Audience::kEveryone},
  };
}

TableSection VersionSection(const FrontEndFacts& facts) {
  TableSection section;
  section.Records = true;
  section.Rows.push_back({
      TextOrNone(facts.Version, "-"),
      TextOf(kCoreVersionText),
      TextOf(KALVO_ANALYSIS_VERSION),
      TextOf(kMassesSource),
      TextOf(kAbundancesSource),
      TextOrNone(facts.DataFolder, "not found"),
  });
  return section;
}

Outcome<std::string> VersionDocument(const FrontEndFacts& facts) {
  JsonWriter json;
  json.BeginObject();
  json.Key("version").OptionalString(facts.Version);
  json.Key("library_version").String(kCoreVersionText);
  json.Key("analysis_version").String(KALVO_ANALYSIS_VERSION);
  json.Key("masses").String(kMassesSource);
  json.Key("abundances").String(kAbundancesSource);
  json.Key("data_folder").OptionalString(facts.DataFolder);
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
