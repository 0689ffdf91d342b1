#include "run_request.hpp"

#include <filesystem>

#include "data_location.hpp"
#include "element_data.hpp"
#include "element_names.hpp"
#include "element_reports.hpp"
#include "interference_report.hpp"
#include "isotope_reports.hpp"
#include "number_text.hpp"
#include "process_environment.hpp"
#include "tool_error.hpp"
#include "tool_settings.hpp"
#include "version_report.hpp"

namespace kalvo::tool {
namespace {

constexpr const char* kSettingsVariable = "KALVO_SETTINGS";

struct BundledData {
  std::vector<std::filesystem::path> Candidates;
  std::optional<std::filesystem::path> Folder;
};

SettingsFileLocation LocationOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string joined = folder.string() + "/" + file.filename().string();
  LibraryPath(joined, "interference file");
  return {WideFromUtf8(folder.string()).value_or(WideText()), WideFromUtf8(file.filename().string()).value_or(WideText())};
}

// The settings' value of an entry of "interference": "Ar" or "Ar,1".
WideText ComponentEntry(const ComponentChoice& choice) {
  const ElementIdentity element = RequireElementSymbol(choice.Symbol);
  std::string entry = element.Symbol;
  if (choice.MinimumPercent) entry.append(",").append(ShortestText(*choice.MinimumPercent));
  return WideFromUtf8(entry).value_or(WideText());
}

// The library writes a combination's formula from its last entry's isotope
// to its first's; handing it the entries in reverse makes formulas name the
// components in the order the user gave them (Ar40O16 for Ar,O).
std::vector<WideText> ComponentEntries(const std::vector<ComponentChoice>& choices) {
  std::vector<WideText> entries;
  for (auto choice = choices.rbegin(); choice != choices.rend(); ++choice) entries.push_back(ComponentEntry(*choice));
  return entries;
}

// An entry as the command line writes it: "Ar:1".
std::string ComponentOption(std::string entry) {
  const std::size_t comma = entry.find(',');
  if (comma != std::string::npos) entry[comma] = ':';
  return entry;
}

SettingsLayer DefaultLayer(const BundledData& bundled) {
  SettingsLayer defaults;
  defaults.Components = ComponentEntries(ParseComponents(kDefaultComponents));
  if (bundled.Folder) {
    const std::filesystem::path file = *bundled.Folder / kInterferenceFileName;
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) defaults.InterferenceFile = LocationOf(file);
  }
  return defaults;
}

SettingsLayer CommandLineLayer(const Request& request) {
  SettingsLayer layer;
  if (request.InterferenceFile) {
    RequireReadableFile(*request.InterferenceFile, "interference file");
    layer.InterferenceFile = LocationOf(*request.InterferenceFile);
  }
  if (request.Components) layer.Components = ComponentEntries(*request.Components);
  return layer;
}

// --elements, else the file the settings file names, else the bundled one.
std::string ElementsPathFor(const Request& request, SettingsSource& file, const BundledData& bundled) {
  if (request.ElementsFile) return *request.ElementsFile;
  if (std::optional<std::string> named = JoinedPath(file, "Librpath", "Kalvorname")) return *named;
  if (bundled.Folder) return (*bundled.Folder / kElementsFileName).string();
  std::string looked;
  for (const std::filesystem::path& folder : bundled.Candidates) looked += (looked.empty() ? "" : ", ") + folder.string();
  throw DataError("bundled data not found (looked in " + looked + "); name an elements file with --elements");
}

Report Answer(const Request& request, KalvoList* list, SettingsSource& settings, const std::string& elementsFile) {
  switch (request.Which) {
    case Command::kIsotopes:
      return IsotopesOfElement(list, request.Argument, elementsFile);
    case Command::kIsotope:
      return IsotopeByName(list, request.Argument, elementsFile);
    case Command::kMain:
      return MainIsotopeOf(list, request.Argument, elementsFile);
    case Command::kMass:
      return IsotopesOfMass(list, request.Argument, elementsFile);
    case Command::kInterferences:
      break;
    default:
      throw UsageError("this subcommand reads no elements file");
  }
  InterferenceQuery query;
  query.Target = request.Argument;
  query.ThresholdPercent = request.ThresholdPercent;
  query.Resolution = request.Resolution;
  // In the order formulas name them: the settings' entries from the last.
  const std::vector<std::string> entries = ComponentEntriesOf(settings);
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) query.Components.push_back(ComponentOption(*entry));
  query.InterferenceFile = InterferenceFileOf(settings);
  if (query.InterferenceFile) RequireReadableFile(*query.InterferenceFile, "interference file");
  query.ElementsFile = elementsFile;
  return InterferenceReport(list, query);
}

Report RunOnElementData(const Request& request, const BundledData& bundled) {
  if (request.SettingsFile) {
    RequireReadableFile(*request.SettingsFile, "settings file");
    if (!SetProcessEnvironment(kSettingsVariable, *request.SettingsFile)) {
      throw DataError("cannot hand the settings file to the library: " + *request.SettingsFile);
    }
  }
  // The library's own source reads the file KALVO_SETTINGS names; the
  // tool's source puts the command line over it and its defaults under it.
  SettingsSource& file = Settings();
  ToolSettingsSource source(CommandLineLayer(request), DefaultLayer(bundled), &file);
  const InstalledSettings installed(source);
  const std::string elementsFile = ElementsPathFor(request, file, bundled);
  const ListHandle list = ReadElementList(elementsFile);
  return Answer(request, list.get(), source, elementsFile);
}

}  // namespace

Report RunRequest(const Request& request, const char* argv0) {
  BundledData bundled;
  bundled.Candidates = BundledDataCandidates(argv0);
  bundled.Folder = FindBundledData(bundled.Candidates);
  switch (request.Which) {
    case Command::kElement:
      return ElementReport(request.Argument);
    case Command::kTable:
      return PeriodicTableReport();
    case Command::kVersion:
      return VersionReport(bundled.Folder);
    default:
      return RunOnElementData(request, bundled);
  }
}

}  // namespace kalvo::tool
