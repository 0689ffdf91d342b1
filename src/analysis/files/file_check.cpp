/*
 * Checks one file and gathers what a reader should know about it as findings tied to lines where a
 * line is known. CheckOneFile loads the text, settles the kind, applies that kind's size limit,
 * and then has the kind's own reader go through the file again by path; the loaded text serves
 * only the guess and the limit. Each kind has a function that turns the reader's result into
 * findings in the shared FileFindings, whose File must be set beforehand because the findings copy
 * it. An elements file that cannot be read becomes a finding, while the other kinds return an
 * error.
 */
#include "analysis/files/file_check.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "analysis/figures/figures.hpp"
#include "analysis/files/settings_facts.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/utf8_encoding.hpp"
#include "interference/interference_file.hpp"
#include "platform/file_limits.hpp"
#include "settings/ini_settings.hpp"

namespace kalvo::analysis {
namespace {

// How far an element's abundances may sum from 100 %.
constexpr double kAbundanceSumTolerance = 0.1;

// Only the tail of `text` is lowered, so `end` must be given in lower case: "DATA.ELS" matches
// ".els", but nothing matches ".ELS".
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && LowerAscii(text.substr(text.size() - end.size())) == end;
}

// By the name, else by the first line that says something: a section
// header or a key is a settings file, a number an interference file.
FileKind GuessKind(std::string_view path, std::string_view text) {
  if (EndsWith(path, ".els")) return FileKind::kElements;
  if (EndsWith(path, ".ils")) return FileKind::kInterference;
  if (EndsWith(path, ".ini") || EndsWith(path, ".cfg")) return FileKind::kSettings;
  for (std::size_t start = 0; start < text.size();) {
    // find gives npos on a last line without a line end; min turns that into the text's size, and
    // the step past it then ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view trimmed = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
    if (trimmed.front() == '[' || trimmed.find('=') != std::string_view::npos) return FileKind::kSettings;
    const std::size_t space = trimmed.find_first_of(" \t");
    // Without a blank, `space` is npos and the whole line is the word. "55.9349 Fe" is taken for
    // interference, "Fe 55.9349" for elements; a text with nothing but blanks and comments falls
    // through to elements.
    return ParseNumber(trimmed.substr(0, space)) ? FileKind::kInterference : FileKind::kElements;
  }
  return FileKind::kElements;
}

// Goes through the isotopes once, in mass order, collecting line findings and abundance sums
// together, and puts the findings into file order afterwards.
void ElementsFindings(FileFindings& out, const ElementReading& reading) {
  if (reading.End) out.Findings.push_back(*reading.End);
  out.Findings.insert(out.Findings.end(), reading.Skipped.begin(), reading.Skipped.end());
  const ElementData& data = *reading.Data;
  struct ElementSum {
    std::string Symbol;
    double Percent = 0.0;
  };
  std::map<SymbolCode, ElementSum> sums;
  std::map<std::pair<SymbolCode, int>, int> seen;
  for (const IsotopeFacts& isotope : data.AllIsotopes()) {
    // Sums and repeats are keyed by the folded code, so spellings that fold alike count as one
    // element.
    const SymbolCode folded = FoldSymbol(isotope.Code);
    const std::optional<long> line = reading.LineOf(isotope);
    if (isotope.Of.Number == 0) {
      out.Findings.push_back({out.File, line, "the symbol " + Quoted(isotope.Of.Symbol) + " names no element"});
    }
    if (isotope.Mass < 0) {
      out.Findings.push_back(
          {out.File, line, isotope.Of.Symbol + " has a negative mass, " + ShortestNumber(isotope.Mass) + " u"});
    }
    // The count is compared before it is raised: 0 at the first isotope, 1 at the second, 2 at the
    // third. Only the second is reported, so a mass number listed three times gives one finding.
    if (seen[{folded, isotope.MassNumber}]++ == 1) {
      out.Findings.push_back({out.File, line, isotope.Label() + " is listed again"});
    }
    ElementSum& sum = sums[folded];
    sum.Symbol = isotope.Of.Symbol;
    sum.Percent += isotope.AbundancePercent;
  }
  // Findings without a line sort last here. The sums are added only after this sort, so they close
  // the list in any case.
  std::stable_sort(out.Findings.begin(), out.Findings.end(), [](const Finding& a, const Finding& b) {
    return a.Line.value_or(LONG_MAX) < b.Line.value_or(LONG_MAX);
  });
  for (const auto& [code, sum] : sums) {
    // A sum of 99.95 passes, 99.8 is reported. Rounding to 10 digits applies only to the text,
    // where it hides digits left by the addition, such as 99.80000000000001.
    if (std::fabs(sum.Percent - 100.0) > kAbundanceSumTolerance) {
      out.Findings.push_back({out.File, std::nullopt,
                              "the abundances of " + sum.Symbol + " add up to " +
                                  ShortestNumber(RoundedSignificant(sum.Percent, 10)) + " %, not 100 %"});
    }
  }
}

// Walks the pieces in the reader's order, since both checks depend on what came before.
void InterferenceFindings(FileFindings& out, const std::vector<IntfPiece>& pieces) {
  std::optional<double> highest;
  std::size_t longLine = 0;  // the last line reported as too long
  for (const IntfPiece& piece : pieces) {
    if (!piece.StartsLine) {
      // Reported once a line, at its first continuation.
      if (piece.Line != longLine) {
        longLine = piece.Line;
        out.Findings.push_back({out.File, static_cast<long>(piece.Line),
                                "the line is longer than " + std::to_string(kLinePieceRoom - 1) +
                                    " characters; the reader takes the rest as a line of its own"});
      }
    }
    // Only a whole entry above a window ends a search's reading.
    if (!piece.IsEntry) continue;
    // Compared with the highest mass so far, not with the previous line: in 10, 20, 15, 18 both 15
    // and 18 are reported against 20. Equal masses are in order.
    if (highest && *piece.Mass < *highest) {
      out.Findings.push_back({out.File, static_cast<long>(piece.Line),
                              "mass " + ShortestNumber(*piece.Mass) + " comes after a line of mass " +
                                  ShortestNumber(*highest) +
                                  "; a search stops at the first line above its window, so it may never read this "
                                  "line"});
    }
    if (!highest || *piece.Mass > *highest) highest = *piece.Mass;
  }
}

void SettingsFindings(FileFindings& out, const SettingsFacts& facts) {
  out.Findings = facts.IgnoredKeys;
  out.Findings.insert(out.Findings.end(), facts.Warnings.begin(), facts.Warnings.end());
  std::stable_sort(out.Findings.begin(), out.Findings.end(),
                   [](const Finding& a, const Finding& b) { return a.Line.value_or(0) < b.Line.value_or(0); });
}

}  // namespace

Outcome<FileFindings> CheckOneFile(std::string_view path, FileKind kind) {
  // Read under the general limit because the kind, and with it the proper limit, may not be known
  // until the text has been looked at.
  const Outcome<std::string> text = ReadWholeFile(path, "file", platform::kAnyFileLimit);
  if (!text) return text.Failure();
  if (kind == FileKind::kGuess) kind = GuessKind(path, *text);
  // Has to follow the guess, which replaces kGuess by a real kind. A value outside the known kinds
  // gets the elements limit here and is refused in the switch.
  const std::size_t limit = kind == FileKind::kSettings       ? platform::kSettingsFileLimit
                            : kind == FileKind::kInterference ? platform::kInterferenceFileLimit
                                                              : platform::kElementsFileLimit;
  if (text->size() > limit) {
    return FileError("the file " + std::string(path) + " is longer than " + platform::SizeText(limit) +
                     ", more than such a file holds; it is not read");
  }
  FileFindings out;
  out.File = std::string(path);
  switch (kind) {
    case FileKind::kElements: {
      out.Kind = "elements";
      Outcome<ElementReading> reading = ReadElementsFile(path);
      if (!reading) {
        out.Findings.push_back({out.File, std::nullopt, reading.Failure().Message});
      } else {
        ElementsFindings(out, *reading);
      }
      break;
    }
    case FileKind::kInterference: {
      out.Kind = "interference";
      Outcome<WString> wide = LibraryPath(path, "interference file");
      if (!wide) return wide.Failure();
      const std::optional<std::vector<IntfPiece>> pieces = ReadIntfPieces(*wide);
      if (!pieces) return FileError("cannot open " + std::string(path));
      InterferenceFindings(out, *pieces);
      break;
    }
    case FileKind::kSettings: {
      out.Kind = "settings";
      Outcome<SettingsFacts> facts = ReadSettingsFacts(path);
      if (!facts) return facts.Failure();
      SettingsFindings(out, *facts);
      break;
    }
    default:
      return BadArgument("unknown kind of file to check: " + std::to_string(static_cast<int>(kind)));
  }
  return out;
}

}  // namespace kalvo::analysis
