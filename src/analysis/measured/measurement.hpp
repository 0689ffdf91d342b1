// Measured intensities as instruments export them, read from text a caller
// hands over (the layer never opens a measurement file itself):
//
// - a mass spectrum: two columns, m/z and intensity (counts per second),
//   separated by commas, semicolons or tabs, with or without a header
//   line; either a profile (many points a mass unit, each peak integrated
//   later) or one value a mass;
// - a table of intensities per isotope: lines of preamble, a header whose
//   cells name isotopes ("7Li", "Li7", "Li-7", "Li7 -> 7", "7  Li  [ No Gas ]"),
//   then a row a sample or, with a first column "Time" ("Time [Sec]"), a
//   row a time slice of one run.  A mass-shifted reading ("89 -> 105  Y
//   [ O2 ]": yttrium measured as YO+ at 105) is listed and not read, since
//   its intensity belongs to neither mass as the natural patterns see it.
//
// Bounds, each refused with the bound named: the text at most
// kMostMeasurementBytes, at most kMostRows rows of a table, kMostColumns
// columns, kMostPoints points of a spectrum, kMostPreambleLines lines
// before the header, kMostLineBytes bytes a line.  Errors name the line:
// "run.csv, line 12: '1.2.3' is not a number".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/names/isotope_names.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

inline constexpr std::size_t kMostMeasurementBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMostRows = 100000;
inline constexpr std::size_t kMostColumns = 1024;
inline constexpr std::size_t kMostPoints = 2000000;
inline constexpr std::size_t kMostPreambleLines = 200;
inline constexpr std::size_t kMostLineBytes = std::size_t{1} << 20;

// One column of an isotope table as its header names it.
struct MeasuredChannel {
  std::string Header;                  // as written, trimmed
  std::optional<IsotopeName> Isotope;  // what it names, when it names one
  int Mz = 0;                          // the nominal m/z it was measured at (0: none)
  bool Read = false;
  std::string Reason;  // why it is not read (empty when read)
};

struct SpectrumPoint {
  double Mz = 0.0;
  double Cps = 0.0;
};

enum class MeasurementKind { kSpectrum, kIsotopeTable };

struct Measurement {
  std::string Name;
  MeasurementKind Kind = MeasurementKind::kSpectrum;
  // Isotope table: its columns (a time or name column is listed as not
  // read), and per row the values of the read columns in their order.
  std::vector<MeasuredChannel> Channels;
  bool TimeResolved = false;
  std::string TimeUnit;                   // "s" unless the header says otherwise
  std::vector<double> Times;              // a row each, when time-resolved
  std::vector<std::string> RowNames;      // a row each, when a text column names the samples
  std::vector<std::vector<double>> Rows;  // a row each, a value a read channel
  // Spectrum: its points in the order read, and whether it is a profile.
  std::vector<SpectrumPoint> Points;
  bool Profile = false;
  std::vector<std::string> Warnings;

  // The read channels, in the order of a row's values.
  std::vector<const MeasuredChannel*> ReadChannels() const;
};

// Reads a measurement; `name` is what messages call it.
Outcome<Measurement> ReadMeasurement(std::string_view name, std::string_view text);

// What a header cell of an isotope table says: an isotope, a mass-shifted
// reading (not read), or no isotope at all.
MeasuredChannel ReadChannelHeader(std::string_view cell);

// Reference values of materials, as a compiled table gives them: CSV with
// a header row naming at least "material", "element" and a value column in
// ug/g ("value_ug_per_g", or "value"), more columns allowed.
struct ReferenceValue {
  std::string Material;
  std::string Element;  // its symbol
  double UgPerG = 0.0;
};
Outcome<std::vector<ReferenceValue>> ReadReferenceValues(std::string_view name, std::string_view text);

// The measurement as JSON, with the role it was read under:
// {"name", "role", "kind", "time_resolved", "rows", "channels": [...],
// "points", "profile", "warnings"}.
Outcome<std::string> MeasurementDocument(const Measurement& measurement, std::string_view role);

}  // namespace kalvo::analysis
