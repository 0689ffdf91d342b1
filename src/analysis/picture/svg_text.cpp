#include "analysis/picture/svg_text.hpp"

#include <charconv>
#include <cmath>

#include "common/character_classes.hpp"
#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {
namespace {

bool IsCharge(char c) { return c == '+' || c == '-'; }

// XML 1.0 allows tab, line feed and carriage return below U+0020, and
// nothing of U+FFFE and U+FFFF.
bool AllowedInXml(WChar unit) {
  return unit >= 0x20 ? unit != 0xFFFE && unit != 0xFFFF : unit == 0x09 || unit == 0x0A || unit == 0x0D;
}

// Superscripts are this much of the text's size and sit this much of it
// above the baseline.
constexpr double kRaisedSize = 0.72;
constexpr double kRaise = 0.38;
// Mean advance of a sans-serif character over its font size; generous, so
// that estimated boxes hold the drawn text.
constexpr double kAdvance = 0.62;

// A piece of a formula: raised (a mass number or a charge) or not.
struct Piece {
  std::string_view Text;
  bool Raised = false;
};

// Splits a formula into pieces: a run of digits that a letter follows is a
// mass number, a run of signs at the end is a charge.
template <typename Visit>
void ForEachPiece(std::string_view formula, Visit visit) {
  std::size_t i = 0;
  while (i < formula.size()) {
    std::size_t end = i;
    bool raised = false;
    if (IsDigit(formula[i])) {
      while (end < formula.size() && IsDigit(formula[end])) ++end;
      raised = end < formula.size() && IsAsciiLetter(formula[end]);
    } else if (IsCharge(formula[i])) {
      while (end < formula.size() && IsCharge(formula[end])) ++end;
      raised = end == formula.size();
    } else {
      while (end < formula.size() && !IsDigit(formula[end]) && !IsCharge(formula[end])) ++end;
    }
    visit(Piece{formula.substr(i, end - i), raised});
    i = end;
  }
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  WString units = DecodeUtf8(text);
  std::erase_if(units, [](WChar unit) { return !AllowedInXml(unit); });
  for (char c : EncodeUtf8(units)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
}

std::string SvgNumber(double value, int places) {
  if (!std::isfinite(value)) value = 0.0;
  // Zero rounded from below would print as "-0.0".
  if (std::fabs(value) < 0.5 * std::pow(10.0, -places)) value = 0.0;
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

void AppendNotation(std::string& out, std::string_view formula, double size) {
  const std::string raise = SvgNumber(size * kRaise);
  const std::string small = SvgNumber(size * kRaisedSize);
  bool raised = false;
  ForEachPiece(formula, [&](const Piece& piece) {
    out += "<tspan";
    if (piece.Raised != raised) {
      out += " dy=\"";
      out += piece.Raised ? "-" + raise : raise;
      out += '"';
      raised = piece.Raised;
    }
    if (piece.Raised) out += " font-size=\"" + small + '"';
    out += '>';
    AppendEscaped(out, piece.Text);
    out += "</tspan>";
  });
}

double NotationWidth(std::string_view formula, double size) {
  double width = 0.0;
  ForEachPiece(formula, [&](const Piece& piece) {
    // UTF-8 continuation bytes add no character.
    std::size_t characters = 0;
    for (char c : piece.Text) characters += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
    width += static_cast<double>(characters) * kAdvance * size * (piece.Raised ? kRaisedSize : 1.0);
  });
  return width;
}

}  // namespace kalvo::analysis
