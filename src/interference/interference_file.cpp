#include "interference/interference_file.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/decimal_number.hpp"
#include "platform/platform.hpp"

namespace kalvo {
namespace {

constexpr std::size_t kFileNameRoom = 255;

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the next piece of a line: up to and including a line end, at most
// kLinePieceRoom characters; CR LF counts as one line end.  False at the
// end of the file with nothing read.
bool ReadPiece(std::FILE* file, std::string& piece) {
  piece.clear();
  while (piece.size() < kLinePieceRoom) {
    int c = std::fgetc(file);
    if (c == EOF) break;
    if (c == '\r') {
      const int next = std::fgetc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !piece.empty();
}

struct Fields {
  double Mass;
  double Abundance;
  std::string Formula;
};

// The three fields of a line ("%lf %lf %s"), or nothing when they are not
// all there.  A zero character ends the line's text.
std::optional<Fields> ParseLine(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  auto skip = [&line] {
    while (!line.empty() && IsWhiteSpace(line.front())) line.remove_prefix(1);
  };
  auto number = [&line, &skip]() -> std::optional<double> {
    skip();
    const std::size_t length = ScanDecimal(line);
    const std::optional<double> value = length == 0 ? std::nullopt : LeadingDecimal(line);
    line.remove_prefix(length);
    return value;
  };
  const std::optional<double> mass = number();
  if (!mass) return std::nullopt;
  const std::optional<double> abundance = number();
  if (!abundance) return std::nullopt;
  skip();
  std::size_t end = 0;
  while (end < line.size() && !IsWhiteSpace(line[end])) ++end;
  if (end == 0) return std::nullopt;
  return Fields{*mass, *abundance, std::string(line.substr(0, end))};
}

}  // namespace

std::vector<InterferenceItem> ReadIntfFile(WStringView path, double low, double high, double minAbundance) {
  std::vector<InterferenceItem> entries;
  platform::File file = platform::OpenTextForReading(path, kFileNameRoom);
  if (!file) return entries;
  std::string piece;
  while (ReadPiece(file.get(), piece)) {
    const std::optional<Fields> fields = ParseLine(piece);
    if (!fields) continue;
    const double abundance = fields->Abundance / 100.0;
    if (low <= fields->Mass && fields->Mass <= high && minAbundance <= abundance) {
      InterferenceItem entry;
      entry.Formula = Widen(fields->Formula);
      entry.Mass = fields->Mass;
      entry.Abundance = abundance;
      entries.push_back(std::move(entry));
    }
    if (fields->Mass > high) break;
  }
  return entries;
}

}  // namespace kalvo
