/*
 * Turns the text of an instrument's export into a Measurement, either a table of isotope columns
 * or a spectrum of m/z and intensity. ReadMeasurement splits the text into numbered lines and
 * passes over leading ones until a line shows which kind it is, then hands the lines, the place to
 * start and the separator to ReadTable or ReadSpectrum. ReadChannelHeader serves twice: it
 * recognises a table's header and decides which of its columns are read. Lines and cells are views
 * into the caller's text; what the result keeps is parsed or copied.
 */
#include "analysis/measured/measurement.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/character_classes.hpp"
#include "common/decimal_number.hpp"

namespace kalvo::analysis {
namespace {

// Takes off one pair of quotes and the blanks outside and inside it. The size test keeps a lone
// quote from counting as both ends.
std::string_view TrimmedCell(std::string_view cell) {
  while (!cell.empty() && IsWhiteSpace(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsWhiteSpace(cell.back())) cell.remove_suffix(1);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
    cell = cell.substr(1, cell.size() - 2);
    while (!cell.empty() && IsWhiteSpace(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && IsWhiteSpace(cell.back())) cell.remove_suffix(1);
  }
  return cell;
}

// The text's lines, without their ends; a byte-order mark is no part of
// the first.
struct Line {
  std::string_view Text;
  std::size_t Number = 0;
};

// Blank lines are kept and numbered too, from 1, so that messages give the line an editor shows. A
// line end that closes the text opens no further line.
std::vector<Line> LinesOf(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Line> lines;
  std::size_t number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({line, number++});
    // On the last line `end` is npos, and npos + 1 wraps to 0: without this break nothing would be
    // removed and the loop would never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool Blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return IsWhiteSpace(c); });
}

// Tabs, then semicolons, then commas: a file that uses the first has its
// decimal commas free to be decimal commas.
char SeparatorOf(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return '\t';
  if (line.find(';') != std::string_view::npos) return ';';
  return ',';
}

// Gives at least one cell even for an empty line, so callers may read cells[0]. Empty cells keep
// their place except at the end: "7Li,,56Fe,," gives three cells, the second empty.
std::vector<std::string_view> CellsOf(std::string_view line, char separator) {
  std::vector<std::string_view> cells;
  while (true) {
    const std::size_t end = line.find(separator);
    cells.push_back(TrimmedCell(line.substr(0, end)));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  // A separator at the line's end opens no column.
  while (cells.size() > 1 && cells.back().empty()) cells.pop_back();
  return cells;
}

// A cell's number: a decimal number, with a decimal comma where commas do
// not separate the cells.
std::optional<double> NumberOf(std::string_view cell, char separator) {
  std::string text(cell);
  // Between tabs or semicolons "1,5" becomes 1.5. A cell that already has a point keeps its
  // commas, so "1,234.5" is not rewritten to "1.234.5".
  if (separator != ',' && text.find('.') == std::string::npos) std::replace(text.begin(), text.end(), ',', '.');
  if (text.empty() || ScanDecimal(text) != text.size()) return std::nullopt;
  const std::optional<double> value = LeadingDecimal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string At(std::string_view name, std::size_t line) {
  return std::string(name) + ", line " + std::to_string(line) + ": ";
}

std::string Shown(std::string_view cell) {
  return Quoted(cell.size() > 40 ? std::string(cell.substr(0, 40)) + "..." : std::string(cell));
}

bool IsTimeHeader(std::string_view cell) {
  std::string lower;
  for (char c : cell.substr(0, 4)) lower += static_cast<char>(IsUpperCase(c) ? c - 'A' + 'a' : c);
  return lower == "time";
}

// "Time [Sec]", "Time (ms)", "Time": the unit the header gives, seconds
// without one.
std::string TimeUnitOf(std::string_view cell) {
  // "Time (ms)" has its brackets at 5 and 8, which leaves "ms"; without a closing bracket the rest
  // of the cell is the unit. Times are stored in this unit, not converted.
  const std::size_t open = cell.find_first_of("[(");
  if (open == std::string_view::npos) return "s";
  const std::size_t close = cell.find_first_of("])", open);
  std::string unit(
      TrimmedCell(cell.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1)));
  std::string lower;
  for (char c : unit) lower += static_cast<char>(IsUpperCase(c) ? c - 'A' + 'a' : c);
  if (lower == "sec" || lower == "s" || lower == "seconds" || lower.empty()) return "s";
  return unit;
}

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!IsWhiteSpace(c)) out += c;
  }
  return out;
}

std::optional<int> WholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Tests Isotope, not Read: a header made only of mass-shifted readings still counts as the header,
// and ReadTable then refuses it by its line instead of the search going on below it.
bool LooksLikeChannel(const MeasuredChannel& channel) { return channel.Isotope.has_value(); }

// Channels gets one entry for each header cell, but a row holds the values of the read channels
// alone, in column order, with the time kept in Times. Which channels are read must therefore be
// settled before the first row.
Outcome<Measurement> ReadTable(std::string_view name, const std::vector<Line>& lines, std::size_t header,
                               char separator) {
  Measurement measurement;
  measurement.Name = std::string(name);
  measurement.Kind = MeasurementKind::kIsotopeTable;
  const std::vector<std::string_view> heads = CellsOf(lines[header].Text, separator);
  if (heads.size() > kMostColumns) {
    return BadArgument(At(name, lines[header].Number) + std::to_string(heads.size()) + " columns, more than the " +
                       std::to_string(kMostColumns) + " a table may have");
  }
  std::optional<std::size_t> nameColumn;
  for (std::size_t i = 0; i < heads.size(); ++i) {
    MeasuredChannel channel = ReadChannelHeader(heads[i]);
    if (i == 0 && IsTimeHeader(heads[i])) {
      measurement.TimeResolved = true;
      measurement.TimeUnit = TimeUnitOf(heads[i]);
      channel.Reason = "the time of each row";
    } else if (!channel.Read && channel.Reason.empty()) {
      channel.Reason = heads[i].empty() ? "a column without a header" : "names no isotope";
      // The first column that is neither time nor isotope names the rows, except in a
      // time-resolved run. Time is accepted in column 0 alone, so TimeResolved is settled by now.
      // A mass-shifted column already has its Reason and never gets here.
      if (!nameColumn && !measurement.TimeResolved) nameColumn = i;
    }
    measurement.Channels.push_back(std::move(channel));
  }
  // Of several columns at one m/z the leftmost stays read. Mz is the mass number, so 40Ca after
  // 40Ar is dropped just as a second 40Ar would be.
  for (std::size_t a = 0; a < measurement.Channels.size(); ++a) {
    const MeasuredChannel& first = measurement.Channels[a];
    if (!first.Read) continue;
    for (std::size_t b = a + 1; b < measurement.Channels.size(); ++b) {
      MeasuredChannel& second = measurement.Channels[b];
      if (second.Read && second.Mz == first.Mz) {
        second.Read = false;
        second.Reason = "m/z " + std::to_string(first.Mz) + " is read from " + Quoted(first.Header) + " already";
        measurement.Warnings.push_back(second.Header + ": " + second.Reason);
      }
    }
  }
  if (std::none_of(measurement.Channels.begin(), measurement.Channels.end(),
                   [](const MeasuredChannel& c) { return c.Read; })) {
    return BadArgument(At(name, lines[header].Number) + "no column of the header is an isotope that can be read");
  }
  for (std::size_t i = header + 1; i < lines.size(); ++i) {
    if (Blank(lines[i].Text)) continue;
    const std::vector<std::string_view> cells = CellsOf(lines[i].Text, separator);
    if (cells.size() > heads.size()) {
      return BadArgument(At(name, lines[i].Number) + std::to_string(cells.size()) + " cells, more than the " +
                         std::to_string(heads.size()) + " columns of the header");
    }
    // Instruments end a table with a line of words (a summary, a printed
    // date): the first cell not a number in a time-resolved run ends it.
    if (measurement.TimeResolved && !NumberOf(cells[0], separator)) {
      // This has to come before the check for too few cells, since a closing line of words may be
      // a single cell. A first cell that starts with a digit but is no number, or a line of words
      // before any row, does not end the table: it falls through and is refused below.
      if (!measurement.Rows.empty() && !IsDigit(cells[0].empty() ? 'x' : cells[0][0])) {
        measurement.Warnings.push_back("the rows end at line " + std::to_string(lines[i].Number) + " (" +
                                       Shown(cells[0]) + ")");
        break;
      }
    }
    // CellsOf drops empty cells at a line's end, so a row with an empty last column is refused
    // here. Past this check a row has exactly as many cells as the header, which the indexing by
    // `c` and by nameColumn relies on.
    if (cells.size() < heads.size()) {
      return BadArgument(At(name, lines[i].Number) + std::to_string(cells.size()) + " cells, fewer than the " +
                         std::to_string(heads.size()) + " columns of the header");
    }
    // Tested before the row is added, so a table of exactly kMostRows passes, even with blank
    // lines after it.
    if (measurement.Rows.size() == kMostRows) {
      return BadArgument(At(name, lines[i].Number) + "more than the " + std::to_string(kMostRows) +
                         " rows a table may have");
    }
    std::vector<double> row;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const MeasuredChannel& channel = measurement.Channels[c];
      const bool isTime = c == 0 && measurement.TimeResolved;
      if (!channel.Read && !isTime) continue;
      const std::optional<double> value = NumberOf(cells[c], separator);
      if (!value) {
        return BadArgument(At(name, lines[i].Number) +
                           (cells[c].empty() ? std::string("an empty cell") : Shown(cells[c]) + " is not a number") +
                           " in the column " + Quoted(channel.Header.empty() ? std::to_string(c + 1) : channel.Header));
      }
      if (isTime) {
        if (!measurement.Times.empty() && !(*value > measurement.Times.back())) {
          return BadArgument(At(name, lines[i].Number) + "the time " + Shown(cells[c]) +
                             " does not follow the row before's");
        }
        measurement.Times.push_back(*value);
      } else {
        row.push_back(*value);
      }
    }
    if (nameColumn) measurement.RowNames.emplace_back(cells[*nameColumn]);
    measurement.Rows.push_back(std::move(row));
  }
  if (measurement.Rows.empty()) return BadArgument(std::string(name) + ": the table has a header but no rows");
  return measurement;
}

// `first` is the first line of numbers, below any header. From there on each line that is not
// blank must hold two numbers, with no closing line of words allowed. Points keep the file's
// order.
Outcome<Measurement> ReadSpectrum(std::string_view name, const std::vector<Line>& lines, std::size_t first,
                                  char separator) {
  Measurement measurement;
  measurement.Name = std::string(name);
  measurement.Kind = MeasurementKind::kSpectrum;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (Blank(lines[i].Text)) continue;
    const std::vector<std::string_view> cells = CellsOf(lines[i].Text, separator);
    if (cells.size() != 2) {
      return BadArgument(At(name, lines[i].Number) + std::to_string(cells.size()) +
                         " cells; a spectrum has two columns, m/z and intensity");
    }
    const std::optional<double> mz = NumberOf(cells[0], separator);
    const std::optional<double> cps = NumberOf(cells[1], separator);
    if (!mz) return BadArgument(At(name, lines[i].Number) + "the m/z " + Shown(cells[0]) + " is not a number");
    if (!cps) return BadArgument(At(name, lines[i].Number) + "the intensity " + Shown(cells[1]) + " is not a number");
    if (!(*mz > 0.0) || !(*mz < kMassLimit)) {
      return BadArgument(At(name, lines[i].Number) + "the m/z " + Shown(cells[0]) + " is not above 0 and below " +
                         ShortestNumber(kMassLimit));
    }
    if (measurement.Points.size() == kMostPoints) {
      return BadArgument(At(name, lines[i].Number) + "more than the " + std::to_string(kMostPoints) +
                         " points a spectrum may have");
    }
    measurement.Points.push_back({*mz, *cps});
  }
  if (measurement.Points.empty()) return BadArgument(std::string(name) + ": the spectrum has no points");
  // A profile has points between the masses: more than one a mass unit
  // over the range it spans, or m/z values away from whole numbers.
  double low = measurement.Points.front().Mz;
  double high = low;
  std::size_t offMass = 0;
  for (const SpectrumPoint& point : measurement.Points) {
    low = std::min(low, point.Mz);
    high = std::max(high, point.Mz);
    if (std::fabs(point.Mz - std::round(point.Mz)) > 0.3) ++offMass;
  }
  // Points at 10, 11 and 12 give a limit of 1.5 * 3 = 4.5, and three do not pass it. Points at 10,
  // 10.2, 10.9 and 11 give 1.5 * 2 = 3, and four do, so they are a profile.
  measurement.Profile = offMass > 0 || static_cast<double>(measurement.Points.size()) > 1.5 * (high - low + 1.0);
  if (!measurement.Profile) {
    for (std::size_t a = 1; a < measurement.Points.size(); ++a) {
      // Catches close points in a wide, sparse scan: 10.0, 10.2 and 50.0 stay far below their
      // limit of 61.5, but the first two both round to 10.
      if (std::round(measurement.Points[a].Mz) == std::round(measurement.Points[a - 1].Mz)) {
        measurement.Profile = true;
        break;
      }
    }
  }
  return measurement;
}

}  // namespace

// The order is that of the values in each row, so the two can be walked together. The pointers
// lead into Channels and hold only while it is left unchanged.
std::vector<const MeasuredChannel*> Measurement::ReadChannels() const {
  std::vector<const MeasuredChannel*> read;
  for (const MeasuredChannel& channel : Channels) {
    if (channel.Read) read.push_back(&channel);
  }
  return read;
}

// Has three outcomes: no Isotope where the cell names none; Isotope with a Reason but not Read for
// a mass-shifted reading; Isotope and Read together. ReadTable supplies the Reason for the first.
MeasuredChannel ReadChannelHeader(std::string_view given) {
  MeasuredChannel channel;
  const std::string_view cell = TrimmedCell(given);
  channel.Header = std::string(cell);
  // "[ No Gas ]", "[ O2 ]": the cell's gas mode, no part of the isotope; a
  // reaction gas matters only where it shifts the mass.
  const std::string_view body = cell.substr(0, cell.find('['));
  const std::size_t arrow = body.find("->");
  const std::string before = WithoutSpaces(body.substr(0, arrow));
  const std::string after = arrow == std::string_view::npos ? std::string() : WithoutSpaces(body.substr(arrow + 2));
  std::optional<IsotopeName> isotope;
  std::optional<int> productMz;
  if (std::optional<Outcome<IsotopeName>> parsed = ParseIsotopeName(before); parsed && *parsed) {
    // "7Li", "Li7 -> 7", "7 Li"
    isotope = **parsed;
    if (!after.empty()) productMz = WholeNumber(after.substr(0, after.find_first_not_of("0123456789")));
  } else if (std::optional<int> q1 = WholeNumber(before); q1 && !after.empty()) {
    // "89 -> 105  Y": the first mass, the second, the element
    std::size_t digits = after.find_first_not_of("0123456789");
    // "89 -> 105  Y" arrives as "89" and "105Y": `digits` is 3, the product mass 105 and the
    // symbol "Y". That makes the isotope 89Y, which is reported below as shifted because 105 is
    // not 89.
    productMz = WholeNumber(after.substr(0, digits));
    if (digits != std::string::npos) {
      if (std::optional<Element> element = ElementOfSymbol(after.substr(digits));
          element && after.size() - digits <= 2) {
        isotope = IsotopeName{*q1, *element};
      }
    }
  }
  if (!isotope) return channel;
  channel.Isotope = isotope;
  channel.Mz = isotope->MassNumber;
  if (productMz && *productMz != isotope->MassNumber) {
    channel.Reason = channel.Header + ": a mass-shifted reading (" + isotope->Label() + " measured at m/z " +
                     std::to_string(*productMz) + "), not read";
    return channel;
  }
  channel.Read = true;
  return channel;
}

// Each line that is not blank is tried as a header of isotopes, then as a pair of numbers, then as
// two titles over such a pair; the first match decides. The separator is judged anew on each line
// until then and stays fixed for the data.
Outcome<Measurement> ReadMeasurement(std::string_view name, std::string_view text) {
  if (text.size() > kMostMeasurementBytes) {
    return BadArgument(std::string(name) + ": " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kMostMeasurementBytes) + " a measurement may have");
  }
  const std::vector<Line> lines = LinesOf(text);
  std::size_t seen = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Text.size() > kMostLineBytes) {
      return BadArgument(At(name, lines[i].Number) + "longer than the " + std::to_string(kMostLineBytes) +
                         " bytes a line may have");
    }
    if (Blank(lines[i].Text)) continue;
    const char separator = SeparatorOf(lines[i].Text);
    const std::vector<std::string_view> cells = CellsOf(lines[i].Text, separator);
    if (cells.size() > kMostColumns) {
      return BadArgument(At(name, lines[i].Number) + std::to_string(cells.size()) + " columns, more than the " +
                         std::to_string(kMostColumns) + " a table may have");
    }
    if (cells.size() >= 2) {
      bool channel = false;
      for (std::string_view cell : cells) channel = channel || LooksLikeChannel(ReadChannelHeader(cell));
      if (channel) {
        Outcome<Measurement> table = ReadTable(name, lines, i, separator);
        if (table && seen > 0)
          table->Warnings.insert(table->Warnings.begin(),
                                 std::to_string(seen) + " lines before the header passed over");
        return table;
      }
      if (cells.size() == 2 && NumberOf(cells[0], separator) && NumberOf(cells[1], separator)) {
        return ReadSpectrum(name, lines, i, separator);
      }
      // A header of two cells over two columns of numbers.
      std::size_t next = i + 1;
      while (next < lines.size() && Blank(lines[next].Text)) ++next;
      // The line below is split by this line's separator, so both must use the same one. Reading
      // starts at `next`, because ReadSpectrum would refuse the titles as numbers.
      if (cells.size() == 2 && next < lines.size()) {
        const std::vector<std::string_view> below = CellsOf(lines[next].Text, separator);
        if (below.size() == 2 && NumberOf(below[0], separator) && NumberOf(below[1], separator)) {
          return ReadSpectrum(name, lines, next, separator);
        }
      }
    }
    // Counted before the test, so kMostPreambleLines lines may be passed over and the next is
    // refused; blank lines do not count.
    if (++seen > kMostPreambleLines) {
      return BadArgument(At(name, lines[i].Number) +
                         "no header of isotopes and no two columns of numbers in the first " +
                         std::to_string(kMostPreambleLines) + " lines");
    }
  }
  if (seen == 0) return BadArgument(std::string(name) + ": empty, no measurement in it");
  return BadArgument(std::string(name) + ": no header of isotopes and no two columns of numbers (m/z, intensity)");
}

}  // namespace kalvo::analysis
