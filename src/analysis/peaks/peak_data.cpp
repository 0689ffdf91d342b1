#include "analysis/peaks/peak_data.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "settings/ini_settings.hpp"

namespace kalvo::analysis {
namespace {

struct Key {
  const char* Name;
  double PeakConstants::*Member;
  double Low;        // the smallest value allowed
  bool LowIncluded;  // whether Low itself is
  double High;       // the largest
  bool HighIncluded;
};

constexpr std::array<Key, 10> kKeys{{
    {"flat_top", &PeakConstants::FlatTop, 0.0, true, 1.0, false},
    {"window", &PeakConstants::Window, 0.0, false, 10.0, true},
    {"abundance_sensitivity_low", &PeakConstants::AbundanceSensitivityLow, 0.0, true, kMostAbundanceSensitivity, true},
    {"abundance_sensitivity_high", &PeakConstants::AbundanceSensitivityHigh, 0.0, true, kMostAbundanceSensitivity,
     true},
    {"tail_exponent", &PeakConstants::TailExponent, 0.0, true, 4.0, true},
    {"tail_flat_within", &PeakConstants::TailFlatWithin, 0.0, false, 1.0, true},
    {"valley_level", &PeakConstants::ValleyLevel, 0.0, false, 1.0, false},
    // The wings at the core's edge stay below the 5 % of the height that
    // defines R there; their exponent above 1 keeps their area finite.
    {"wing_level", &PeakConstants::WingLevel, 0.0, true, kMostWingLevel, false},
    {"wing_exponent", &PeakConstants::WingExponent, 1.0, false, 12.0, true},
    {"wings_from", &PeakConstants::WingsFrom, 0.0, true, 1e9, true},
}};

// The key of the transmission at each R, read apart from the numbers.
constexpr const char* kTransmissionKey = "transmission";

// Whether a key may be left out: the flat top where only a sector field's
// peaks have one; the wings, whose absence leaves a peak without them
// (their exponent is needed only with a level above 0; without the R they
// start from, they are there at every R).
bool Optional(const Key& key, Instrument instrument, const PeakConstants& read) {
  if (key.Member == &PeakConstants::FlatTop) return instrument == Instrument::kQuadrupole;
  if (key.Member == &PeakConstants::WingLevel || key.Member == &PeakConstants::WingsFrom) return true;
  if (key.Member == &PeakConstants::WingExponent) return !(read.WingLevel > 0.0);
  return false;
}

// "R:share, R:share, ...": resolving powers above 0 in ascending order,
// shares above 0 to 1.
Outcome<TransmissionTable> ReadTransmission(std::string_view text, const std::string& where) {
  const std::string form = "transmission is not R:SHARE, ... (R above 0 ascending, SHARE above 0 to 1): ";
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "transmission");
  if (!entries) return BadArgument(where + entries.Failure().Message);
  if (entries->size() > kMostTransmissionPoints) {
    return BadArgument(where + "transmission has more than " + std::to_string(kMostTransmissionPoints) + " points");
  }
  TransmissionTable points;
  for (std::string_view entry : *entries) {
    const std::size_t colon = entry.find(':');
    const std::optional<double> resolution =
        colon == std::string_view::npos ? std::nullopt : ParseNumber(Trimmed(entry.substr(0, colon)));
    const std::optional<double> share =
        colon == std::string_view::npos ? std::nullopt : ParseNumber(Trimmed(entry.substr(colon + 1)));
    if (!resolution || !share || !(*resolution > 0.0) || !std::isfinite(*resolution) || !(*share > 0.0) ||
        !(*share <= 1.0) || (points.Count > 0 && !(*resolution > points.Points[points.Count - 1].Resolution))) {
      return BadArgument(where + form + Quoted(entry));
    }
    points.Points[points.Count++] = {*resolution, *share};
  }
  return points;
}

bool Within(const Key& key, double value) {
  const bool aboveLow = key.LowIncluded ? value >= key.Low : value > key.Low;
  const bool belowHigh = key.HighIncluded ? value <= key.High : value < key.High;
  return aboveLow && belowHigh;
}

std::string RangeText(const Key& key) {
  return std::string(key.LowIncluded ? "from " : "above ") + ShortestNumber(key.Low) +
         (key.HighIncluded ? " to " : " to below ") + ShortestNumber(key.High);
}

// The text of data/peaks.ini, generated into the build from the file.
constexpr const char* kBundledPeakData =
#include "bundled_peak_data.inc"
    ;

}  // namespace

Outcome<PeakConstants> ReadPeakConstants(std::string_view text, Instrument instrument) {
  const std::string section = InstrumentName(instrument);
  PeakConstants constants;
  constants.Kind = instrument;
  std::array<bool, kKeys.size()> seen{};
  bool transmissionSeen = false;
  for (const IniEntry& entry : ListIniEntries(text)) {
    if (!entry.Section || LowerAscii(*entry.Section) != section) continue;
    const std::string key = LowerAscii(entry.Key);
    std::size_t index = 0;
    while (index < kKeys.size() && key != kKeys[index].Name) ++index;
    const std::string where = "peak data, line " + std::to_string(entry.Line) + ": ";
    if (key == kTransmissionKey) {
      if (transmissionSeen) continue;
      Outcome<TransmissionTable> points = ReadTransmission(entry.Value, where);
      if (!points) return points.Failure();
      constants.Transmission = *points;
      transmissionSeen = true;
      continue;
    }
    if (index == kKeys.size()) return BadArgument(where + "no such key: " + Quoted(entry.Key));
    if (seen[index]) continue;  // the first occurrence wins, as in every INI file the library reads
    const std::optional<double> value = ParseNumber(entry.Value);
    if (!value || !Within(kKeys[index], *value)) {
      return BadArgument(where + kKeys[index].Name + " is not a number " + RangeText(kKeys[index]) + ": " +
                         Quoted(entry.Value));
    }
    constants.*kKeys[index].Member = *value;
    seen[index] = true;
  }
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (!seen[i] && !Optional(kKeys[i], instrument, constants)) {
      return BadArgument("peak data: [" + section + "] lacks " + kKeys[i].Name);
    }
  }
  return constants;
}

std::string_view BundledPeakData() { return kBundledPeakData; }

namespace {

Outcome<PeakConstants> ReadBundled(Instrument instrument) {
  Outcome<PeakConstants> read = ReadPeakConstants(kBundledPeakData, instrument);
  if (!read) return Error{Status::kInternal, "the bundled " + read.Failure().Message};
  return read;
}

}  // namespace

Outcome<PeakConstants> DefaultPeakConstants(Instrument instrument) {
  // The text is built in: read once for each instrument, as every answer
  // asks for it.
  static const Outcome<PeakConstants> kQuadrupole = ReadBundled(Instrument::kQuadrupole);
  static const Outcome<PeakConstants> kSectorField = ReadBundled(Instrument::kSectorField);
  switch (instrument) {
    case Instrument::kQuadrupole:
      return kQuadrupole;
    case Instrument::kSectorField:
      return kSectorField;
  }
  return ReadBundled(instrument);
}

}  // namespace kalvo::analysis
