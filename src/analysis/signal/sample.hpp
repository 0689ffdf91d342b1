// What the predicted signal is asked for: the sample (the analyte's
// concentration and the matrix's), the instrument and its tune, as a person
// writes them: "Ca:1000mg/L,Cl:2%", "1ug/L", "CeO/Ce=0.02,Ba++/Ba+=0.03".
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/names/element_names.hpp"
#include "analysis/names/instrument.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

inline constexpr const char* kDefaultAnalyte = "1ug/L";

// The largest concentrations a question takes, relative to the analyte (a
// trace at 1 ppt in a sample of the matrix alone) and in ug/L (a thousand
// grams in a millilitre, beyond any solution): every prediction stays far
// within the range of numbers.
inline constexpr double kLargestRelativeConcentration = 1e12;
inline constexpr double kLargestUgPerL = 1e12;

// "1000mg/L", "2%" (g per 100 mL), "10ug/L" (also "µg/L"), "5ng/L", "1g/L",
// "1ppm", "1ppb", "1ppt" (by mass, as for dilute water): ug/L, 0 or more.
Outcome<double> ParseConcentration(std::string_view text);

// A matrix element with its concentration in ug/L, or a bare number: so
// many times the analyte's concentration.
struct MatrixEntry {
  Element Of;
  std::optional<double> UgPerL;
  double RelativeToAnalyte = 1.0;  // where UgPerL is none
};

// "Ca:1000mg/L,Cl:2%,Na": elements, each with an optional concentration
// (a bare number is relative to the analyte; none is 1).  An element named
// twice counts once, with a warning.  An empty text is no matrix.
Outcome<std::vector<MatrixEntry>> ParseSampleMatrix(std::string_view text, std::vector<std::string>& warnings);

// "Kr,Pd": the elements a sample is said not to hold, each a symbol, number
// or name.  An element named twice counts once, with a warning.  An empty
// text is none.
Outcome<std::vector<Element>> ParseAbsentElements(std::string_view text, std::vector<std::string>& warnings);

// The tune report's ratios: "CeO/Ce=0.02,Ba++/Ba+=0.03", also measured
// ratios of other elements ("LaO/La=0.015", "Nd++/Nd+=0.02"), each a number
// of 0 or more or a percentage ("2%").  Empty members take the model's
// defaults.
struct TuneRatios {
  std::map<std::string, double> Oxide;          // MO+/M+ by element symbol
  std::map<std::string, double> DoublyCharged;  // M++/M+ by element symbol
};
// A ratio is at most kLargestTuneRatio; a ratio named twice counts once,
// as first named, with a warning.
inline constexpr double kLargestTuneRatio = 1e6;
Outcome<TuneRatios> ParseTune(std::string_view text, std::vector<std::string>& warnings);

struct Sample {
  double AnalyteUgPerL = 1.0;
  std::map<std::string, double> MatrixUgPerL;  // by element symbol
  TuneRatios Tune;
  Instrument Kind = kDefaultInstrument;
  // Factors a caller gives by class name ("oxide"), in place of the
  // model's for that class.
  std::map<std::string, double> ClassFactors;

  // Elements the sample is said not to hold (by symbol): none of their
  // ions forms.
  std::set<std::string> Absent;

  // The concentration of an element other than the analyte, ug/L: the
  // matrix's where it names the element, 0 where the sample lacks it, and
  // otherwise the analyte's own: an element the sample is neither said to
  // hold nor to lack is an unknown trace, as likely there as the analyte.
  double ConcentrationOf(const std::string& symbol) const;
  // Whether an element is such an unknown trace.
  bool IsUnknownTrace(const std::string& symbol) const;
};

// The matrix entries at an analyte's concentration.
std::map<std::string, double> MatrixConcentrations(const std::vector<MatrixEntry>& entries, double analyteUgPerL);

}  // namespace kalvo::analysis
