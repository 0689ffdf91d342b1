#include "interference_report.hpp"

#include <cmath>

#include "input_parsing.hpp"
#include "isotope_reports.hpp"
#include "number_text.hpp"
#include "tool_error.hpp"
#include "wide_text_conversion.hpp"

namespace kalvo::tool {
namespace {

// The half-width of the library's search window, u.
constexpr double kWindow = 0.2;
constexpr int kMassPlaces = 6;
constexpr int kAbundanceDigits = 4;
constexpr int kPpmPlaces = 1;

struct ResolvedTarget {
  std::string Label;  // "56Fe", or the mass as given
  double Mass = 0.0;
  bool IsIsotope = false;
};

ResolvedTarget ResolveTarget(KalvoList* list, const InterferenceQuery& query) {
  const Target target = ParseTarget(query.Target);
  if (const double* mass = std::get_if<double>(&target)) return {ShortestText(*mass) + " u", *mass, false};
  const IsotopeRecord record = RequireIsotope(list, std::get<IsotopeName>(target), query.ElementsFile);
  return {IsotopeLabel(record), KalvoIsotopeMass(&record), true};
}

Table InterferenceTable(bool withDistance, bool withResolution) {
  Table table;
  table.Columns = {
      {"formula", "formula", false, false},
      {"mass", "mass (u)", true, false},
      {"abundance_percent", "abundance (%)", true, false},
      {"source", "source", false, false},
      {"isotope_count", "isotopes", true, false},
  };
  if (withDistance) {
    table.Columns.push_back({"delta_mass", "delta (u)", true, false});
    table.Columns.push_back({"delta_ppm", "delta (ppm)", true, false});
    table.Columns.push_back({"resolving_power", "m/dm", true, false});
  }
  if (withResolution) table.Columns.push_back({"resolved", "resolved", false, false});
  return table;
}

std::string SignedFixed(double value, int places) {
  std::string text = value >= 0 ? "+" : "";
  text.append(FixedText(value, places));
  return text;
}

std::string JoinedList(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined.append(", ");
    joined.append(item);
  }
  return joined.empty() ? "none" : joined;
}

}  // namespace

std::optional<double> ResolvingPower(double targetMass, double mass) {
  const double distance = std::fabs(mass - targetMass);
  if (distance == 0.0) return std::nullopt;
  return targetMass / distance;
}

Report InterferenceReport(KalvoList* list, const InterferenceQuery& query) {
  const ResolvedTarget target = ResolveTarget(list, query);
  if (query.Resolution && !target.IsIsotope) {
    throw UsageError("--resolution needs an isotope target such as 56Fe, not a mass");
  }
  const bool withResolution = query.Resolution.has_value();
  Report report;
  report.ListKey = "interferences";
  report.Rows = InterferenceTable(target.IsIsotope, withResolution);
  report.EmptyNote = "no interferences found";

  std::size_t resolved = 0;
  InterferenceRecord record{};
  for (std::int32_t found = KalvoFirstInterference(list, &record, target.Mass, query.ThresholdPercent); found != 0;
       found = KalvoNextInterference(list, &record)) {
    // The formula text lasts only until the next result: copy it at once.
    const std::string formula = Utf8FromWide(KalvoInterferenceFormula(&record));
    const double mass = KalvoInterferenceMass(&record);
    const double abundancePercent = KalvoInterferenceAbundance(&record) * 100.0;
    const bool fromFile = record.IsotopeCount == 0;
    std::vector<Cell> row = {
        TextCell(formula),
        {FixedText(mass, kMassPlaces), mass},
        {SignificantText(abundancePercent, kAbundanceDigits), abundancePercent},
        TextCell(fromFile ? "file" : "components"),
        {fromFile ? "" : std::to_string(record.IsotopeCount), record.IsotopeCount},
    };
    if (target.IsIsotope) {
      const double delta = mass - target.Mass;
      const double ppm = delta / target.Mass * 1e6;
      const std::optional<double> power = ResolvingPower(target.Mass, mass);
      row.push_back({SignedFixed(delta, kMassPlaces), delta});
      row.push_back({SignedFixed(ppm, kPpmPlaces), ppm});
      row.push_back(power ? Cell{FixedText(*power, 0), *power} : Cell{"-", nullptr});
      if (withResolution) {
        const bool isResolved = power && *query.Resolution >= *power;
        if (isResolved) ++resolved;
        row.push_back({isResolved ? "yes" : "no", isResolved});
      }
    }
    report.Rows.Rows.push_back(std::move(row));
  }

  report.Heading = "Interferences within " + ShortestText(kWindow) + " u of " + target.Label +
                   (target.IsIsotope ? " (" + ShortestText(target.Mass) + " u)" : "") + ", abundance at least " +
                   ShortestText(query.ThresholdPercent) + " %\n" + "components: " + JoinedList(query.Components) +
                   "; interference file: " + query.InterferenceFile.value_or("none");
  if (withResolution) {
    report.Heading += "\nresolution " + ShortestText(*query.Resolution) + ": " + std::to_string(resolved) + " of " +
                      std::to_string(report.Rows.Rows.size()) + " resolved";
  }
  report.Context["target"] = target.Label;
  report.Context["target_mass"] = target.Mass;
  report.Context["window"] = kWindow;
  report.Context["threshold_percent"] = query.ThresholdPercent;
  report.Context["components"] = query.Components;
  report.Context["interference_file"] = query.InterferenceFile ? Json(*query.InterferenceFile) : Json(nullptr);
  report.Context["resolution"] = query.Resolution ? Json(*query.Resolution) : Json(nullptr);
  return report;
}

}  // namespace kalvo::tool
