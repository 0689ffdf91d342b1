#include "analysis/signal/sample.hpp"

#include <algorithm>
#include <iterator>

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"

namespace kalvo::analysis {
namespace {

struct Unit {
  const char* Text;
  double UgPerL;  // what one of it is
};

// Longest first, so that "mg/L" is not read as a number followed by "g/L".
constexpr Unit kUnits[] = {
    {"\xC2\xB5g/l", 1.0}, {"ug/l", 1.0}, {"mg/l", 1e3}, {"ng/l", 1e-3}, {"g/l", 1e6},
    {"ppm", 1e3},         {"ppb", 1.0},  {"ppt", 1e-3}, {"%", 1e7},
};

// A ratio: a number of 0 or more, or a percentage.
std::optional<double> Ratio(std::string_view text) {
  text = Trimmed(text);
  double scale = 1.0;
  if (!text.empty() && text.back() == '%') {
    text.remove_suffix(1);
    scale = 0.01;
  }
  const std::optional<double> value = ParseNumber(Trimmed(text));
  if (!value || !(*value >= 0.0)) return std::nullopt;
  return *value * scale;
}

// "Ce" from "Ce" or "Ce+"; "CeO" from "CeO" or "CeO+"; "Ba++".
std::string_view WithoutCharge(std::string_view text, int charge) {
  for (int i = 0; i < charge && !text.empty() && text.back() == '+'; ++i) text.remove_suffix(1);
  return text;
}

}  // namespace

Outcome<double> ParseConcentration(std::string_view text) {
  const std::string folded = LowerAscii(Trimmed(text));
  for (const Unit& unit : kUnits) {
    const std::string_view suffix = unit.Text;
    if (folded.size() <= suffix.size() || folded.compare(folded.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::optional<double> value =
        ParseNumber(Trimmed(std::string_view(folded).substr(0, folded.size() - suffix.size())));
    if (!value || !(*value >= 0.0)) break;
    if (*value * unit.UgPerL > kLargestUgPerL) {
      return BadArgument("the concentration " + Quoted(text) + " is above " + ShortestNumber(kLargestUgPerL) + " ug/L");
    }
    return *value * unit.UgPerL;
  }
  return BadArgument("the concentration " + Quoted(text) +
                     " is not a number of 0 or more with a unit (mg/L, ug/L, ng/L, g/L, %, ppm, ppb, ppt)");
}

Outcome<std::vector<MatrixEntry>> ParseSampleMatrix(std::string_view text, std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "matrix");
  if (!entries) return entries.Failure();
  std::vector<MatrixEntry> matrix;
  for (std::string_view entry : *entries) {
    const std::size_t colon = entry.find(':');
    Outcome<Element> element = FindElement(Trimmed(entry.substr(0, colon)));
    if (!element) return BadArgument("matrix: " + element.Failure().Message);
    MatrixEntry member{*element, std::nullopt, 1.0};
    if (colon != std::string_view::npos) {
      const std::string_view amount = Trimmed(entry.substr(colon + 1));
      const std::optional<double> relative = ParseNumber(amount);
      if (relative) {
        if (!(*relative > 0.0)) {
          return BadArgument("matrix: the concentration of " + member.Of.Symbol +
                             " relative to the analyte is not a number above 0: " + Quoted(amount));
        }
        if (*relative > kLargestRelativeConcentration) {
          return BadArgument("matrix: the concentration of " + member.Of.Symbol + " relative to the analyte is above " +
                             ShortestNumber(kLargestRelativeConcentration) + ": " + Quoted(amount));
        }
        member.RelativeToAnalyte = *relative;
      } else {
        Outcome<double> absolute = ParseConcentration(amount);
        if (!absolute) return BadArgument("matrix: " + member.Of.Symbol + ": " + absolute.Failure().Message);
        member.UgPerL = *absolute;
      }
    }
    const bool named = std::any_of(matrix.begin(), matrix.end(),
                                   [&](const MatrixEntry& other) { return other.Of.Number == member.Of.Number; });
    if (named) {
      warnings.push_back("matrix element " + member.Of.Symbol +
                         " is named more than once; it counts once, as first named");
    } else {
      matrix.push_back(std::move(member));
    }
  }
  return matrix;
}

Outcome<std::vector<Element>> ParseAbsentElements(std::string_view text, std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "absent");
  if (!entries) return entries.Failure();
  std::vector<Element> absent;
  for (std::string_view entry : *entries) {
    Outcome<Element> element = FindElement(Trimmed(entry));
    if (!element) return BadArgument("absent: " + element.Failure().Message);
    const bool named = std::any_of(absent.begin(), absent.end(),
                                   [&](const Element& other) { return other.Number == element->Number; });
    if (named) {
      warnings.push_back(NamedTwiceWarning("absent element", element->Symbol));
    } else {
      absent.push_back(std::move(*element));
    }
  }
  return absent;
}

Outcome<TuneRatios> ParseTune(std::string_view text, std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "tune");
  if (!entries) return entries.Failure();
  TuneRatios tune;
  for (std::string_view entry : *entries) {
    const std::size_t equals = entry.find('=');
    const std::size_t slash = entry.find('/');
    if (equals == std::string_view::npos || slash == std::string_view::npos || slash > equals) {
      return BadArgument("tune: " + Quoted(entry) + " is not a ratio such as CeO/Ce=0.02 or Ba++/Ba+=0.03");
    }
    const std::string_view upper = Trimmed(entry.substr(0, slash));
    const std::string_view lower = WithoutCharge(Trimmed(entry.substr(slash + 1, equals - slash - 1)), 1);
    const std::optional<double> value = Ratio(entry.substr(equals + 1));
    const std::optional<Element> element = ElementOfSymbol(lower);
    if (!element || element->Symbol != lower) {
      return BadArgument("tune: " + Quoted(lower) + " in " + Quoted(entry) + " is no element symbol");
    }
    if (!value) return BadArgument("tune: the ratio in " + Quoted(entry) + " is not a number of 0 or more");
    // Bounded where it is read, so that no prediction it scales leaves the
    // range of numbers and the refusal names the entry.
    if (*value > kLargestTuneRatio) {
      return BadArgument("tune: the ratio in " + Quoted(entry) + " is above " + ShortestNumber(kLargestTuneRatio));
    }
    const std::string& symbol = element->Symbol;
    std::map<std::string, double>* ratios = nullptr;
    std::string name;
    if (WithoutCharge(upper, 1) == symbol + "O") {
      ratios = &tune.Oxide;
      name = symbol + "O/" + symbol;
    } else if (upper == symbol + "++" || upper == symbol + "2+") {
      ratios = &tune.DoublyCharged;
      name = symbol + "++/" + symbol + "+";
    }
    if (ratios != nullptr) {
      if (!ratios->emplace(symbol, *value).second) warnings.push_back(NamedTwiceWarning("tune ratio", name));
    } else {
      return BadArgument("tune: " + Quoted(entry) + " is neither an oxide ratio (" + symbol + "O/" + symbol +
                         ") nor a doubly charged one (" + symbol + "++/" + symbol + "+)");
    }
  }
  return tune;
}

double Sample::ConcentrationOf(const std::string& symbol) const {
  const auto found = MatrixUgPerL.find(symbol);
  if (found != MatrixUgPerL.end()) return found->second;
  return Absent.count(symbol) != 0 ? 0.0 : AnalyteUgPerL;
}

bool Sample::IsUnknownTrace(const std::string& symbol) const {
  return MatrixUgPerL.count(symbol) == 0 && Absent.count(symbol) == 0;
}

std::map<std::string, double> MatrixConcentrations(const std::vector<MatrixEntry>& entries, double analyteUgPerL) {
  std::map<std::string, double> concentrations;
  for (const MatrixEntry& entry : entries) {
    concentrations[entry.Of.Symbol] = entry.UgPerL ? *entry.UgPerL : entry.RelativeToAnalyte * analyteUgPerL;
  }
  return concentrations;
}

}  // namespace kalvo::analysis
