#include "element_names.hpp"

#include "input_parsing.hpp"
#include "kalvo.h"
#include "tool_error.hpp"
#include "wide_text_conversion.hpp"

namespace kalvo::tool {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string SymbolText(KalvoSymbolCode code) {
  KalvoWideChar text[3] = {};
  return Utf8FromWide(KalvoSymbolToString(text, code));
}

}  // namespace

std::uint16_t ElementCount() {
  const std::int32_t entries = KalvoNumberSymbols();
  return entries > 1 ? static_cast<std::uint16_t>(entries - 1) : 0;
}

std::optional<ElementIdentity> ElementOfNumber(std::uint16_t number) {
  if (number == 0 || number > ElementCount()) return std::nullopt;
  return ElementIdentity{number, SymbolText(KalvoNumberToSymbol(number)), Utf8FromWide(KalvoNumberToName(number))};
}

std::optional<ElementIdentity> ElementOfSymbol(std::string_view symbol) {
  if (!LooksLikeSymbol(symbol)) return std::nullopt;
  // The table holds one-letter symbols with the letter in the low byte.
  const auto first = static_cast<unsigned char>(symbol[0]);
  const KalvoSymbolCode code = symbol.size() == 1
                                   ? static_cast<KalvoSymbolCode>(first)
                                   : static_cast<KalvoSymbolCode>((first << 8) | static_cast<unsigned char>(symbol[1]));
  return ElementOfNumber(KalvoSymbolToNumber(code));
}

ElementIdentity FindElement(std::string_view text) {
  if (const std::optional<double> number = ParseNumber(text)) {
    if (*number >= 1 && *number <= ElementCount() && *number == static_cast<std::uint16_t>(*number)) {
      return *ElementOfNumber(static_cast<std::uint16_t>(*number));
    }
    throw UsageError("no element has the atomic number '" + std::string(text) + "' (1 to " +
                     std::to_string(ElementCount()) + ")");
  }
  if (std::optional<ElementIdentity> element = ElementOfSymbol(text)) return *element;
  for (std::uint16_t number = 1; number <= ElementCount(); ++number) {
    std::optional<ElementIdentity> element = ElementOfNumber(number);
    if (element && EqualIgnoringCase(element->Name, text)) return *element;
  }
  throw UsageError("unknown element: '" + std::string(text) + "' is no symbol, atomic number or name");
}

ElementIdentity RequireElementSymbol(std::string_view symbol) {
  std::optional<ElementIdentity> element = ElementOfSymbol(symbol);
  if (!element) throw UsageError("unknown element symbol: '" + std::string(symbol) + "'");
  return *element;
}

}  // namespace kalvo::tool
