/*
 * Turns the text of a quantity, key, value table into an instrument profile, and lays such a
 * profile over a set of signal data. Parsing goes record by record and stops at the first bad
 * line, returning a failure that says where it stands, so a caller gets a whole profile or none.
 * What the text leaves out stays unset or empty, and the overlay reads that as "keep the data's
 * own value". The overlay works on a copy, so the data passed in is unchanged.
 */
#include "analysis/signal/instrument_profile.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/names/argument_text.hpp"
#include "analysis/signal/sample.hpp"
#include "analysis/signal/table_file.hpp"

namespace kalvo::analysis {
namespace {

constexpr const char* kOxideKey = "CeO+/Ce+";
constexpr const char* kDoublyChargedKey = "Ba++/Ba+";

// A ratio or level read from a record: finite, 0 or more, at most `most`.
Outcome<double> Figure(const TableFile& table, const TableRecord& record, std::size_t column, double most,
                       std::string_view what) {
  Outcome<std::optional<double>> number = NumberField(table, record, column);
  if (!number) return number.Failure();
  const double value = **number;
  // Written as a negation so that NaN, for which the comparison is false, is refused as well.
  if (!(value >= 0.0)) return BadArgument(table.Where(record) + std::string(what) + " is below 0");
  if (value > most) {
    return BadArgument(table.Where(record) + std::string(what) + " is beyond any instrument's");
  }
  return value;
}

}  // namespace

Outcome<InstrumentProfile> ParseProfile(std::string_view text, std::string_view name) {
  // Checked before parsing, so an oversized text costs no table work.
  if (text.size() > kLongestProfile) {
    return BadArgument(std::string(name) + ": longer than any instrument profile (1 MiB); it is not read");
  }
  Outcome<TableFile> table = ParseTable(text, name, {"quantity", "key", "value"});
  if (!table) return table.Failure();
  const std::size_t quantity = *table->ColumnOf("quantity");
  const std::size_t key = *table->ColumnOf("key");
  const std::size_t value = *table->ColumnOf("value");
  InstrumentProfile profile;
  profile.Name = name;
  profile.PlasmaBlank.Path = name;
  profile.Response.Path = name;
  bool instrument = false;
  // Shared refusal for a repeated line. An empty key, as on the instrument line, is left out
  // together with its space.
  const auto twice = [&](const TableRecord& record) {
    return BadArgument(table->Where(record) + record.Fields[quantity] +
                       (record.Fields[key].empty() ? std::string() : " " + record.Fields[key]) + " is given twice");
  };
  for (const TableRecord& record : table->Records) {
    const std::string& what = record.Fields[quantity];
    const std::string& at = record.Fields[key];
    if (what == "instrument") {
      if (instrument) return twice(record);
      Outcome<Instrument> kind = ParseInstrument(record.Fields[value]);
      if (!kind) return BadArgument(table->Where(record) + kind.Failure().Message);
      profile.Kind = *kind;
      instrument = true;
    } else if (what == "oxide_ratio" || what == "doubly_charged_ratio") {
      const bool oxide = what == "oxide_ratio";
      const char* expected = oxide ? kOxideKey : kDoublyChargedKey;
      if (at != expected) {
        return BadArgument(table->Where(record) + what + " is of " + expected + ", not " + Quoted(at));
      }
      // The optional doubles as the "already given" flag, so a ratio of 0 still counts as given
      // and a second line is refused.
      std::optional<double>& target = oxide ? profile.CeO : profile.Ba2;
      if (target) return twice(record);
      Outcome<double> ratio = Figure(*table, record, value, kLargestTuneRatio, what);
      if (!ratio) return ratio.Failure();
      target = *ratio;
    } else if (what == "blank_bec_ug_per_l") {
      const std::optional<AtomCounts> atoms = ReadSpecies(at);
      if (!atoms) return BadArgument(table->Where(record) + Quoted(at) + " is no species (ArO, Ar2, CO2)");
      // Duplicates are found by atom counts, not by spelling: two keys that read as the same atoms
      // clash.
      if (profile.PlasmaBlank.Find(*atoms) != nullptr) return twice(record);
      Outcome<double> level = Figure(*table, record, value, kLargestUgPerL, "the blank level");
      if (!level) return level.Failure();
      profile.PlasmaBlank.Species.push_back({at, *atoms, std::string(), *level});
    } else if (what == "sensitivity_cps_per_ug_per_l") {
      const std::optional<double> mz = ParseNumber(at);
      if (!mz || !(*mz > 0.0) || !std::isfinite(*mz)) {
        return BadArgument(table->Where(record) + "the m/z " + Quoted(at) + " is not a number above 0");
      }
      // Points must rise strictly in m/z. With 59 stored last, 115 is accepted but 59 or 7 is
      // refused, which also covers duplicates. Lines of other quantities may stand in between, as
      // only the last stored point is compared.
      if (!profile.Response.Points.empty() && !(*mz > profile.Response.Points.back().Mz)) {
        return BadArgument(table->Where(record) + "m/z not above the sensitivity's line before");
      }
      Outcome<double> cps = Figure(*table, record, value, kLargestUgPerL, "the sensitivity");
      if (!cps) return cps.Failure();
      // Figure lets 0 through, which suits a ratio or a blank level but not a sensitivity.
      if (!(*cps > 0.0)) return BadArgument(table->Where(record) + "the sensitivity is not above 0");
      profile.Response.Points.push_back({*mz, *cps});
    } else if (what == "abundance_sensitivity") {
      if (at != "low" && at != "high") {
        return BadArgument(table->Where(record) + "abundance_sensitivity is of the side low (M-1) or high (M+1), not " +
                           Quoted(at));
      }
      std::optional<double>& target = at == "low" ? profile.AbundanceSensitivityLow : profile.AbundanceSensitivityHigh;
      if (target) return twice(record);
      Outcome<double> ratio = Figure(*table, record, value, 1.0, "the abundance sensitivity");
      if (!ratio) return ratio.Failure();
      target = *ratio;
    } else {
      return BadArgument(table->Where(record) + Quoted(what) +
                         " is no quantity of a profile (instrument, oxide_ratio, doubly_charged_ratio, "
                         "blank_bec_ug_per_l, sensitivity_cps_per_ug_per_l, abundance_sensitivity)");
    }
  }
  // The one required quantity. It can only be missed after the loop, because the line may stand
  // anywhere in the table.
  if (!instrument) return BadArgument(std::string(name) + ": no instrument line (instrument,,quadrupole)");
  return profile;
}

SignalData WithProfile(const SignalData& data, const InstrumentProfile& profile) {
  SignalData measured = data;
  // A reference into the copy: only the tables of the profile's own kind of instrument change, and
  // every kind but the sector field goes to the quadrupole's.
  InstrumentData& target = profile.Kind == Instrument::kSectorField ? measured.SectorField_ : measured.Quadrupole_;
  for (const BlankSpecies& species : profile.PlasmaBlank.Species) {
    const auto same = std::find_if(target.PlasmaBlank.Species.begin(), target.PlasmaBlank.Species.end(),
                                   [&](const BlankSpecies& s) { return s.Atoms == species.Atoms; });
    if (same == target.PlasmaBlank.Species.end()) {
      target.PlasmaBlank.Species.push_back(species);
    } else {
      // Only the level is replaced; the entry keeps its other fields. If the data has ArO at 5 and
      // the profile says 2, ArO becomes 2, while species the profile does not name keep their
      // levels.
      same->EquivalentUgPerL = species.EquivalentUgPerL;
    }
  }
  if (!profile.PlasmaBlank.Species.empty()) target.PlasmaBlank.Path = profile.Name;
  // Replaced as a whole, unlike the blank, so points of two response curves are never mixed.
  if (!profile.Response.Points.empty()) target.Response = profile.Response;
  // The tune ratios sit in the constants, outside the per-instrument tables, so they are set
  // whichever kind the profile has. The test is for presence, so a given 0 replaces the old ratio
  // too.
  if (profile.CeO) measured.Constants_.TuneCeO = *profile.CeO;
  if (profile.Ba2) measured.Constants_.TuneBa2 = *profile.Ba2;
  measured.Folder_ = data.Folder() + " with the profile " + profile.Name;
  return measured;
}

}  // namespace kalvo::analysis
