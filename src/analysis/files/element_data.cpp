/*
 * Reads an elements file into an ElementData and turns the library's linked isotope nodes into
 * IsotopeFacts copies that callers can keep. ReadElementsFile first has RequireReadable prove that
 * the path converts and the bytes can be read within the limit, then lets the library fill the
 * list and translates its report into findings. A file that yields no isotope is an error; one
 * that stops early still gives a reading, with the stop kept in End. The queries walk the finished
 * list either through the element cursor or through the mass slots, and FactsOf does the
 * conversion for both. Isotopes lead back to their lines through sequence numbers, which index
 * StoredLines from 1.
 */
#include "analysis/files/element_data.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/utf8_encoding.hpp"
#include "elements/elements_read_report.hpp"
#include "platform/file_contents.hpp"
#include "platform/file_limits.hpp"
#include "platform/platform.hpp"

namespace kalvo::analysis {
namespace {

// Counted in units of the converted name, not in bytes of the UTF-8 path: 200 two-byte letters are
// 400 bytes but count as 200. With the terminator it fills kFileNameRoom exactly, so the two
// constants must change together.
constexpr std::size_t kLongestPath = 255;
// The room of a file's converted name, terminator included.
constexpr std::size_t kFileNameRoom = 256;

// A symbol code packs the first character in the high byte and the second in the low one.
Element ElementOfCode(SymbolCode code) {
  if (std::optional<Element> element = ElementOfRecordCode(code)) return *element;
  // A symbol the table lacks: shown as written.
  Element unknown;
  // A zero byte stands for no character and is left out, so 0x5878 gives "Xx" and 0x0058 gives
  // "X". The element's Number keeps its default, by which the file check recognises an unknown
  // symbol.
  if ((code >> 8) != 0) unknown.Symbol.push_back(static_cast<char>(code >> 8));
  if ((code & 0xFF) != 0) unknown.Symbol.push_back(static_cast<char>(code & 0xFF));
  return unknown;
}

WString WideSymbol(const Element& element) { return DecodeUtf8(element.Symbol); }

}  // namespace

// Copies what it needs, so the result does not depend on the node staying in place. The mass
// number is not stored in the record but derived from the mass: 55.9349 + 0.5 truncates to 56.
IsotopeFacts FactsOf(const IsotopeNode& node) {
  const IsotopeRecord& record = node.Record;
  IsotopeFacts facts;
  // The mask keeps only the insertion count out of the node's Id; LineOf relies on that count to
  // find the source line.
  facts.Sequence = static_cast<std::uint16_t>(node.Id & kSequenceMask);
  facts.Of = ElementOfCode(record.Name);
  facts.Code = record.Name;
  facts.Mass = record.Mass;
  facts.MassNumber = MassNumberOf(record.Mass);
  facts.AbundancePercent = record.Abundance;
  facts.AbundancePlaces = record.AbundanceFormat;
  facts.Rsf = record.RSF;
  return facts;
}

// The decoded text is returned only after all three checks pass, so a malformed path is reported
// rather than opened under a changed name. The messages quote the path as given.
Outcome<WString> LibraryPath(std::string_view path, std::string_view what) {
  bool malformed = false;
  WString wide = DecodeUtf8(path, &malformed);
  if (path.empty()) return BadArgument("no " + std::string(what) + " named");
  if (malformed) return BadArgument(std::string(what) + " path is not UTF-8: " + Quoted(path));
  if (wide.size() > kLongestPath) {
    return BadArgument(std::string(what) + " path is longer than " + std::to_string(kLongestPath) +
                       " characters: " + Quoted(path));
  }
  return wide;
}

namespace {

Error CannotOpen(std::string_view path, std::string_view what, int error) {
  return FileError("cannot open " + std::string(what) + " " + std::string(path) + ": " +
                   platform::ReasonOfError(error));
}

Error TooLong(std::string_view path, std::string_view what, std::size_t limit) {
  return FileError("the " + std::string(what) + " " + std::string(path) + " is longer than " +
                   platform::SizeText(limit) + ", more than such a file holds; it is not read");
}

// Reading a directory fails with EISDIR on POSIX systems, where opening one for reading can
// succeed; this is why the case is told apart here and not in CannotOpen.
Error CannotRead(std::string_view path, std::string_view what, int error) {
  return FileError("cannot read " + std::string(what) + " " + std::string(path) + ": " +
                   (error == EISDIR ? "is a directory" : "a read failed"));
}

}  // namespace

Outcome<Done> RequireReadable(std::string_view path, std::string_view what, std::size_t limit) {
  Outcome<WString> wide = LibraryPath(path, what);
  if (!wide) return wide.Failure();
  // Cleared first, so that a reason reported after a failed open is not left over from an earlier
  // call.
  errno = 0;
  const platform::File file = platform::OpenTextForReading(*wide, kFileNameRoom);
  if (!file) return CannotOpen(path, what, errno);
  // Read through without keeping anything: a file that never ends stops
  // at the limit.
  char chunk[4096];
  std::size_t total = 0;
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    total += got;
    // Tested after each chunk, so at most one chunk beyond the limit is read. A file of exactly
    // `limit` bytes passes.
    if (total > limit) return TooLong(path, what, limit);
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  if (std::ferror(file.get())) return CannotRead(path, what, errno);
  return Done{};
}

Outcome<std::string> ReadWholeFile(std::string_view path, std::string_view what, std::size_t limit) {
  // Larger than kFileNameRoom because this path goes straight to the platform and skips
  // LibraryPath with its 255-unit limit.
  constexpr std::size_t kAnyPathRoom = 32768;
  if (path.empty()) return BadArgument("no " + std::string(what) + " named");
  errno = 0;
  const platform::File file = platform::OpenTextForReading(DecodeUtf8(path), kAnyPathRoom);
  if (!file) return CannotOpen(path, what, errno);
  std::string text;
  switch (platform::ReadContents(file.get(), limit, text)) {
    case platform::ReadEnd::kWhole:
      return text;
    case platform::ReadEnd::kTooLong:
      return TooLong(path, what, limit);
    case platform::ReadEnd::kFailed:
      break;
  }
  return CannotRead(path, what, errno);
}

std::optional<long> ElementReading::LineOf(const IsotopeFacts& isotope) const {
  // Sequence numbers start at 1, so 0 means none was set, and number 1 is found at index 0.
  // Without the test for 0 the subtraction would index far outside the vector.
  if (isotope.Sequence == 0 || isotope.Sequence > StoredLines.size()) return std::nullopt;
  return static_cast<long>(StoredLines[isotope.Sequence - 1u]);
}

// Gives at most two findings however many records were skipped: three skipped records become one
// line, "3 records are skipped", placed at the first of them. The full list stays in Skipped.
std::vector<Finding> ElementReading::Warnings() const {
  std::vector<Finding> warnings;
  if (End) warnings.push_back(*End);
  if (!Skipped.empty()) {
    warnings.push_back({Skipped.front().File, Skipped.front().Line,
                        std::to_string(Skipped.size()) + (Skipped.size() == 1 ? " record is" : " records are") +
                            " skipped for a mass above 299 u, the first here"});
  }
  return warnings;
}

namespace {

std::string DataEndMessage(DataEndReason reason) {
  switch (reason) {
    case DataEndReason::UnreadableRecord:
      return "the data end here: the record does not read (a symbol of more than two characters, or a field that "
             "is not a number); nothing after it is read";
    case DataEndReason::NoFinalLineEnd:
      return "the data end here: the last record has no line end after it and is not read";
    case DataEndReason::WordTooLong:
      return "the data end here: a word of 80 characters or more; nothing after it is read";
    case DataEndReason::DashAbundance:
      return "the data end here: an abundance written as a dash; nothing after it is read";
    case DataEndReason::TooManyRecords:
      return "the file holds more than 32767 records, and the library refuses it whole";
  }
  return "the data end here";
}

}  // namespace

Outcome<ElementReading> ReadElementsFile(std::string_view path) {
  Outcome<Done> readable = RequireReadable(path, "elements file", platform::kElementsFileLimit);
  if (!readable) return readable.Failure();
  ElementReading reading;
  reading.Data = std::make_unique<ElementData>();
  ElementData& data = *reading.Data;
  data.Path_ = std::string(path);
  // Dereferenced without a check because RequireReadable has already passed this same path through
  // LibraryPath; that call has to stay ahead of this one.
  const WString wide = *LibraryPath(path, "elements file");
  ElementsReadReport report;
  const std::int32_t read = data.List_.ReadElements(wide.c_str(), report);
  const std::string file(path);
  reading.StoredLines = std::move(report.StoredLines);
  if (report.End) reading.End = Finding{file, static_cast<long>(report.End->Line), DataEndMessage(report.End->Reason)};
  for (const SkippedRecord& skipped : report.AboveHighestMass) {
    reading.Skipped.push_back({file, static_cast<long>(skipped.Line),
                               "a record of " + skipped.Symbol + " at " + ShortestNumber(skipped.Mass) +
                                   " u is skipped: the library keeps no mass above 299 u"});
  }
  if (read == 0) {
    std::string message = "cannot read elements file " + file;
    if (report.End) {
      message += ": line " + std::to_string(report.End->Line) + ": " + DataEndMessage(report.End->Reason);
    } else {
      message += ": it holds no isotope";
    }
    return FileError(std::move(message));
  }
  return reading;
}

std::vector<IsotopeFacts> ElementData::IsotopesOf(const Element& element) const {
  std::vector<IsotopeFacts> isotopes;
  const WString symbol = WideSymbol(element);
  IsotopeNode cursor;
  IsotopeNode node;
  // The cursor carries the position from FirstOfElement to each NextIsotope, so the same one must
  // be passed throughout. Each step fills `node` anew, hence the conversion before the next step.
  for (std::int32_t found = List_.FirstOfElement(node, symbol.c_str(), cursor); found != 0;
       found = ElementList::NextIsotope(node, cursor)) {
    isotopes.push_back(FactsOf(node));
  }
  return isotopes;
}

Outcome<IsotopeFacts> ElementData::IsotopeOf(const IsotopeName& isotope) const {
  // Compares derived mass numbers, not masses; where an element lists the same mass number twice,
  // the first in list order is returned.
  for (const IsotopeFacts& facts : IsotopesOf(isotope.Of)) {
    if (facts.MassNumber == isotope.MassNumber) return facts;
  }
  return NotFound("no isotope " + isotope.Label() + " in " + Path_);
}

Outcome<IsotopeFacts> ElementData::MainIsotopeOf(const Element& element) const {
  const std::vector<IsotopeFacts> isotopes = IsotopesOf(element);
  if (isotopes.empty()) return NotFound("no isotope of " + element.Symbol + " in " + Path_);
  // The first of the most abundant, as the library's main-isotope query.
  const IsotopeFacts* best = &isotopes.front();
  for (const IsotopeFacts& facts : isotopes) {
    // Strictly greater, so a tie keeps the earlier isotope: for 20, 40, 40 the answer is the
    // second entry. The pointer refers into the local vector, which lives until the return has
    // copied the facts.
    if (facts.AbundancePercent > best->AbundancePercent) best = &facts;
  }
  return *best;
}

// Takes the whole slot without comparing masses, so any mass that maps to the same slot gives the
// same answer.
std::vector<IsotopeFacts> ElementData::IsotopesOfNominalMass(double mass) const {
  std::vector<IsotopeFacts> isotopes;
  for (const IsotopeNode* node = List_.SlotHead(ElementList::MassSlotOf(mass)); node != nullptr;
       node = node->MassLink) {
    isotopes.push_back(FactsOf(*node));
  }
  return isotopes;
}

std::vector<IsotopeFacts> ElementData::AllIsotopes() const {
  std::vector<IsotopeFacts> isotopes;
  for (int slot = 0; slot < ElementList::kSlotCount; ++slot) {
    for (const IsotopeNode* node = List_.SlotHead(slot); node != nullptr; node = node->MassLink) {
      isotopes.push_back(FactsOf(*node));
    }
  }
  return isotopes;
}

// Both ends are included, and a range with low above high gives nothing, since no mass passes both
// comparisons.
std::vector<IsotopeFacts> ElementData::IsotopesWithin(double low, double high) const {
  std::vector<IsotopeFacts> isotopes;
  for (int slot = ElementList::MassSlotOf(low); slot <= ElementList::MassSlotOf(high); ++slot) {
    for (const IsotopeNode* node = List_.SlotHead(slot); node != nullptr; node = node->MassLink) {
      // A slot at either end of the range can also hold masses outside it. With low = 55.2, an
      // isotope at 54.938 shares the nominal mass 55 but must be left out.
      if (node->Record.Mass >= low && node->Record.Mass <= high) isotopes.push_back(FactsOf(*node));
    }
  }
  return isotopes;
}

}  // namespace kalvo::analysis
