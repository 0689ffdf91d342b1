#include "analysis/interferences/row_separation.hpp"

#include "analysis/peaks/peak_data.hpp"

namespace kalvo::analysis {

PeakModel PeakModelOf(const InterferenceQuery& query) {
  if (query.Peaks) return *query.Peaks;
  PeakModel model;
  // The bundled file is read by a test of its own; were it unreadable,
  // rows would carry no verdict rather than a wrong one.
  if (Outcome<PeakConstants> constants = DefaultPeakConstants(kDefaultInstrument)) model.Constants = *constants;
  return model;
}

double TransmissionOf(const InterferenceQuery& query) {
  return query.Resolution ? TransmissionAt(PeakModelOf(query).Constants, *query.Resolution) : 1.0;
}

void SeparateRows(const InterferenceQuery& query, TargetAnswer& answer) {
  const PeakModel model = PeakModelOf(query);
  if (!(model.Constants.Window > 0.0)) return;
  ResolutionFinder finder(model);
  std::size_t resolved = 0;
  for (InterferenceRow& row : answer.Rows) {
    if (!(row.Signal > 0.0)) {
      // A row the sample gives no signal needs no resolving power.
      if (row.Predicted) {
        row.Needs.Any = true;
        if (query.Resolution) {
          row.Separated = Separation{0.0, 0.0, Verdict::kWithinTolerance};
          row.Resolved = true;
          ++resolved;
        }
      }
      continue;
    }
    const PeakSignal interferent{row.Mass, row.Signal};
    // A bare mass has no peak of its own: each row is weighed against an
    // analyte as big as itself.
    const PeakSignal analyte{answer.Of.Mass, answer.Of.Signal.value_or(row.Signal)};
    if (!(analyte.Signal > 0.0)) continue;
    row.Needs = finder.Needed(analyte, interferent);
    if (!query.Resolution) continue;
    row.Separated = Assess(model, *query.Resolution, analyte, interferent);
    row.Resolved = row.Separated->Kind != Verdict::kNotSeparated;
    if (*row.Resolved) ++resolved;
  }
  if (query.Resolution) answer.ResolvedCount = resolved;
}

}  // namespace kalvo::analysis
