#include "interference/interference_file.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/character_classes.hpp"
#include "common/decimal_number.hpp"
#include "platform/file_limits.hpp"
#include "platform/platform.hpp"

namespace kalvo {
namespace {

// Reads a file in pieces of lines through a buffer of its own, so that a
// line is found with one search instead of a library call per character.
// The file ends, for the reader, after the most an interference file holds.
class PieceReader {
 public:
  explicit PieceReader(std::FILE* file) : File_(file) {}

  // The next piece of a line: up to and including a line end, at most
  // kLinePieceRoom characters; CR LF counts as one line end and comes out
  // as LF.  Nothing at the end of the file (or at a read error).  The text
  // stays valid until the next call.
  std::optional<std::string_view> Next() {
    // One byte beyond a piece tells whether a CR that fills it starts CR LF.
    TopUp(kLinePieceRoom + 1);
    char* begin = Buffer_.data() + Begin_;
    const std::size_t available = End_ - Begin_;
    if (available == 0) return std::nullopt;
    std::size_t length = std::min(available, kLinePieceRoom);
    std::size_t consumed = length;
    const void* found = std::memchr(begin, '\n', std::min(available, kLinePieceRoom + 1));
    if (found != nullptr) {
      const auto newline = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
      const bool crlf = newline > 0 && begin[newline - 1] == '\r';
      if (crlf) {
        begin[newline - 1] = '\n';
        length = newline;
        consumed = newline + 1;
      } else if (newline < kLinePieceRoom) {
        length = newline + 1;
        consumed = newline + 1;
      }
    }
    Begin_ += consumed;
    return std::string_view(begin, length);
  }

 private:
  // Makes the buffer hold at least `wanted` unread bytes, unless the file
  // ends first.
  void TopUp(std::size_t wanted) {
    if (End_ - Begin_ >= wanted || Ended_) return;
    std::memmove(Buffer_.data(), Buffer_.data() + Begin_, End_ - Begin_);
    End_ -= Begin_;
    Begin_ = 0;
    const std::size_t room = std::min(Buffer_.size() - End_, platform::kInterferenceFileLimit - Read_);
    const std::size_t read = room == 0 ? 0 : std::fread(Buffer_.data() + End_, 1, room, File_);
    End_ += read;
    Read_ += read;
    Ended_ = read < room || room == 0;
  }

  std::FILE* File_;
  std::array<char, 4096> Buffer_{};
  std::size_t Begin_ = 0;
  std::size_t End_ = 0;
  std::size_t Read_ = 0;
  bool Ended_ = false;
};

// The fields of a line ("%lf %lf %s"), read one after the other.  A zero
// character ends the line's text.
class LineFields {
 public:
  explicit LineFields(std::string_view piece) : Rest_(piece.substr(0, piece.find('\0'))) {}

  std::optional<double> Number() {
    SkipWhiteSpace();
    const std::size_t length = ScanDecimal(Rest_);
    const std::optional<double> value = length == 0 ? std::nullopt : LeadingDecimal(Rest_);
    Rest_.remove_prefix(length);
    return value;
  }

  // A run of characters without white space; empty when there is none.
  std::string_view Word() {
    SkipWhiteSpace();
    std::size_t end = 0;
    while (end < Rest_.size() && !IsWhiteSpace(Rest_[end])) ++end;
    return Rest_.substr(0, end);
  }

 private:
  void SkipWhiteSpace() {
    while (!Rest_.empty() && IsWhiteSpace(Rest_.front())) Rest_.remove_prefix(1);
  }

  std::string_view Rest_;
};

}  // namespace

// Reads the entries of a file, all of them or those one window takes.
class IntfEntriesReader {
 public:
  struct Window {
    double Low;
    double High;
    double MinAbundance;
  };

  static std::shared_ptr<const IntfEntries> Read(WStringView path, const std::optional<Window>& window) {
    platform::File file = platform::OpenTextForReading(path, kInterferenceFileNameRoom);
    if (!file) return nullptr;
    auto entries = std::make_shared<IntfEntries>();
    PieceReader reader(file.get());
    bool ended = false;
    while (const std::optional<std::string_view> piece = reader.Next()) {
      LineFields fields(*piece);
      const std::optional<double> mass = fields.Number();
      if (!mass) continue;
      // Below the window a line is neither taken nor ends the reading,
      // whatever follows its mass.
      if (window && !(window->Low <= *mass) && !(*mass > window->High)) continue;
      const std::optional<double> percent = fields.Number();
      if (!percent) continue;
      const std::string_view formula = fields.Word();
      if (formula.empty()) continue;
      const double abundance = *percent / 100.0;
      if (window) {
        if (*mass > window->High) {
          ended = true;
          break;
        }
        if (!(*mass <= window->High && window->MinAbundance <= abundance)) continue;
      }
      Add(*entries, *mass, abundance, formula);
    }
    entries->Complete_ = ended || !std::ferror(file.get());
    return entries;
  }

 private:
  static void Add(IntfEntries& entries, double mass, double abundance, std::string_view formula) {
    entries.Entries_.push_back({mass, abundance, entries.Text_.size(), formula.size()});
    for (unsigned char c : formula) entries.Text_.push_back(static_cast<WChar>(c));
    const double before =
        entries.HighestSoFar_.empty() ? -std::numeric_limits<double>::infinity() : entries.HighestSoFar_.back();
    entries.HighestSoFar_.push_back(mass > before ? mass : before);
  }
};

void IntfEntries::AppendWithin(double low, double high, double minAbundance,
                               std::vector<InterferenceItem>& items) const {
  // The reading ends at the first entry above `high`, which is the first
  // whose highest mass so far is above it; before the first whose highest
  // mass so far reaches `low`, every entry is below the window.
  const auto first =
      std::partition_point(HighestSoFar_.begin(), HighestSoFar_.end(), [low](double highest) { return highest < low; });
  const auto end =
      std::partition_point(first, HighestSoFar_.end(), [high](double highest) { return !(highest > high); });
  for (auto at = first; at != end; ++at) {
    const Entry& entry = Entries_[static_cast<std::size_t>(at - HighestSoFar_.begin())];
    if (!(low <= entry.Mass && entry.Mass <= high && minAbundance <= entry.Abundance)) continue;
    InterferenceItem item;
    item.Formula = WStringView(Text_).substr(entry.Offset, entry.Length);
    item.Mass = entry.Mass;
    item.Abundance = entry.Abundance;
    items.push_back(item);
  }
}

std::shared_ptr<const IntfEntries> ReadIntfEntries(WStringView path) { return IntfEntriesReader::Read(path, {}); }

std::shared_ptr<const IntfEntries> ReadIntfEntriesWithin(WStringView path, double low, double high,
                                                         double minAbundance) {
  return IntfEntriesReader::Read(path, IntfEntriesReader::Window{low, high, minAbundance});
}

std::optional<std::vector<IntfPiece>> ReadIntfPieces(WStringView path) {
  platform::File file = platform::OpenTextForReading(path, kInterferenceFileNameRoom);
  if (!file) return std::nullopt;
  std::vector<IntfPiece> pieces;
  PieceReader reader(file.get());
  std::size_t line = 1;
  bool startsLine = true;
  while (const std::optional<std::string_view> piece = reader.Next()) {
    IntfPiece read;
    read.Line = line;
    read.StartsLine = startsLine;
    LineFields fields(*piece);
    read.Mass = fields.Number();
    read.IsEntry = read.Mass && fields.Number() && !fields.Word().empty();
    pieces.push_back(read);
    startsLine = piece->back() == '\n';
    if (startsLine) ++line;
  }
  return pieces;
}

}  // namespace kalvo
