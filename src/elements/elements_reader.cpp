// Fills an element list from an elements file, in two passes: the first
// counts the records so that the node pool is made once at its final
// size, the second stores them.
#include <new>
#include <optional>
#include <string>

#include "common/decimal_number.hpp"
#include "elements/element_list.hpp"
#include "elements/elements_stream.hpp"
#include "platform/platform.hpp"
#include "settings/library_settings.hpp"

namespace kalvo {
namespace {

constexpr std::size_t kPathRoom = 256;      // 255 units and the terminator
constexpr std::size_t kFileNameRoom = 255;  // 254 bytes and the terminator
constexpr double kHighestStoredMass = 299.0;

// The path of the elements file: the argument, or what the settings say.
// Nothing when the argument does not fit its room.
std::optional<WString> ElementsPath(const WChar* argument) {
  if (argument != nullptr && argument[0] != 0) {
    const std::size_t length = BoundedLength(argument, kPathRoom);
    if (length == kPathRoom) return std::nullopt;
    return WString(argument, length);
  }
  return ElementsPathOf(Settings());
}

// Why the data end at a record that did not read whole, from the stream's
// condition after its fields and its symbol.
DataEndReason ReasonOf(ElementsStream& stream, const std::string& symbol, bool abundanceFailed) {
  if (stream.WordTooLong()) return DataEndReason::WordTooLong;
  if (symbol.size() > 2) return DataEndReason::UnreadableRecord;
  if (abundanceFailed && stream.NumberText() == "-" && stream.AtWordEnd()) return DataEndReason::DashAbundance;
  if (!stream.Failed() && stream.AtEnd()) return DataEndReason::NoFinalLineEnd;
  return DataEndReason::UnreadableRecord;
}

struct RecordCount {
  std::int32_t Records = 0;
  std::optional<DataEnd> End;
};

// Counts the records up to the end of the data; stops early once the count
// is beyond what a list can take.  An abundance is a word in the second
// pass, so one longer than a word's room ends the data here too.
RecordCount CountRecords(std::FILE* file) {
  ElementsStream stream(file);
  RecordCount count;
  std::string symbol;
  double mass = 0, abundance = 0, rsf = 0;
  while (count.Records <= ElementList::kMaxIsotopes) {
    const bool symbolRead = stream.ReadWord(symbol);
    const std::size_t line = stream.Line();
    const bool massRead = stream.ReadNumber(mass);
    const bool abundanceRead = stream.ReadNumber(abundance);
    const bool abundanceFits = !abundanceRead || stream.NumberText().size() <= ElementsStream::kWordRoom;
    stream.ReadNumber(rsf);
    if (stream.HasCondition() || symbol.size() > 2 || !abundanceFits) {
      // Only white space before the end of the file: the data ran to it.
      if (symbol.empty() && !symbolRead && stream.AtEnd()) break;
      count.End = DataEnd{
          line, !abundanceFits ? DataEndReason::WordTooLong : ReasonOf(stream, symbol, massRead && !abundanceRead)};
      break;
    }
    if (++count.Records > ElementList::kMaxIsotopes) count.End = DataEnd{line, DataEndReason::TooManyRecords};
  }
  return count;
}

std::int16_t AbundanceFormatOf(const std::string& word) {
  const std::size_t point = word.find('.');
  return point == std::string::npos ? 0 : static_cast<std::int16_t>(word.size() - point - 1);
}

}  // namespace

std::int32_t ElementList::ReadElements(const WChar* pathArgument) {
  ElementsReadReport report;
  return ReadElements(pathArgument, report);
}

std::int32_t ElementList::ReadElements(const WChar* pathArgument, ElementsReadReport& report) {
  report = {};
  if (InsertCount_ != 0) return 0;
  const std::optional<WString> path = ElementsPath(pathArgument);
  if (!path) return 0;

  RecordCount counted;
  {
    platform::File file = platform::OpenTextForReading(*path, kFileNameRoom);
    if (!file) return 0;
    counted = CountRecords(file.get());
  }
  report.Opened = true;
  report.End = counted.End;
  const std::int32_t count = counted.Records;
  // A file beyond the list's 15-bit sequence numbers is refused whole.
  if (count == 0 || count > kMaxIsotopes) return 0;

  platform::File file = platform::OpenTextForReading(*path, kFileNameRoom);
  if (!file) return 0;
  InstallPool(static_cast<std::size_t>(count));

  // The second pass stores no more records than the first counted, so both
  // passes agree on where the data end.
  ElementsStream stream(file.get());
  std::int32_t result = 0;
  std::string symbol, abundanceWord;
  double mass = 0, rsf = 0;
  for (std::int32_t record = 0; record < count; ++record) {
    stream.ReadWord(symbol);
    const std::size_t line = stream.Line();
    stream.ReadNumber(mass);
    stream.ReadWord(abundanceWord);
    stream.ReadNumber(rsf);
    if (stream.HasCondition() || symbol.size() > 2) {
      report.End = DataEnd{line, ReasonOf(stream, symbol, false)};
      break;
    }
    if (mass > kHighestStoredMass) {
      report.AboveHighestMass.push_back({line, symbol, mass});
      continue;
    }
    IsotopeNode values;
    values.SetValues(SymbolFromWord(symbol), mass, LeadingDecimal(abundanceWord).value_or(0.0), rsf,
                     AbundanceFormatOf(abundanceWord));
    result = Insert(values);
    if (result == 0) break;
    report.StoredLines.push_back(line);
  }
  return result;
}

}  // namespace kalvo
