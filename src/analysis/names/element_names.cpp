#include "analysis/names/element_names.hpp"

#include "analysis/names/argument_text.hpp"
#include "common/character_classes.hpp"
#include "common/utf8_encoding.hpp"
#include "symbols/periodic_table.hpp"

namespace kalvo::analysis {
namespace {

struct NameSpelling {
  std::uint16_t Number;
  const char* Name;
};

// Where the IUPAC name is not the table's text in lower case.
constexpr NameSpelling kIupacNames[] = {
    {13, "aluminium"},
    {17, "chlorine"},
};

// Further spellings people write.
constexpr NameSpelling kVariantNames[] = {
    {13, "aluminum"},
    {55, "cesium"},
    {16, "sulphur"},
};

std::string TableName(const PeriodicEntry& entry) { return LowerAscii(EncodeUtf8(WStringView(entry.name))); }

std::string SymbolOf(SymbolCode tableCode) {
  std::string symbol;
  if ((tableCode >> 8) != 0) symbol.push_back(static_cast<char>(tableCode >> 8));
  symbol.push_back(static_cast<char>(tableCode & 0xFF));
  return symbol;
}

std::string IupacName(std::uint16_t number, const PeriodicEntry& entry) {
  for (const NameSpelling& spelling : kIupacNames) {
    if (spelling.Number == number) return spelling.Name;
  }
  return TableName(entry);
}

}  // namespace

std::uint16_t ElementCount() {
  const std::size_t entries = PeriodicTableSize();
  return entries > 1 ? static_cast<std::uint16_t>(entries - 1) : 0;
}

std::optional<Element> ElementOfNumber(std::uint16_t number) {
  if (number == 0 || number > ElementCount()) return std::nullopt;
  const PeriodicEntry* entry = PeriodicEntryOf(number);
  if (entry == nullptr) return std::nullopt;
  return Element{number, SymbolOf(entry->code), IupacName(number, *entry)};
}

std::optional<Element> ElementOfSymbol(std::string_view symbol) {
  if (symbol.empty() || symbol.size() > 2 || !IsAsciiLetter(symbol[0]) ||
      (symbol.size() == 2 && !IsAsciiLetter(symbol[1]))) {
    return std::nullopt;
  }
  // The table holds one-letter symbols with the letter in the low byte.
  const auto first = static_cast<unsigned char>(symbol[0]);
  const SymbolCode code = symbol.size() == 1
                              ? static_cast<SymbolCode>(first)
                              : static_cast<SymbolCode>((first << 8) | static_cast<unsigned char>(symbol[1]));
  return ElementOfNumber(AtomicNumberOf(code));
}

std::optional<Element> ElementOfRecordCode(SymbolCode code) {
  const SymbolCode tableCode = (code & 0xFF) == 0 ? static_cast<SymbolCode>(code >> 8) : code;
  return ElementOfNumber(AtomicNumberOf(tableCode));
}

std::optional<Element> ElementOfName(std::string_view name) {
  const std::string lower = LowerAscii(name);
  for (const NameSpelling& spelling : kVariantNames) {
    if (lower == spelling.Name) return ElementOfNumber(spelling.Number);
  }
  for (std::uint16_t number = 1; number <= ElementCount(); ++number) {
    const PeriodicEntry* entry = PeriodicEntryOf(number);
    if (entry != nullptr && (lower == IupacName(number, *entry) || lower == TableName(*entry))) {
      return ElementOfNumber(number);
    }
  }
  return std::nullopt;
}

Outcome<Element> FindElement(std::string_view text) {
  if (const std::optional<double> number = ParseNumber(text)) {
    if (*number >= 1 && *number <= ElementCount() && *number == static_cast<std::uint16_t>(*number)) {
      return *ElementOfNumber(static_cast<std::uint16_t>(*number));
    }
    return BadArgument("no element has the atomic number " + Quoted(text) + " (1 to " + std::to_string(ElementCount()) +
                       ")");
  }
  if (std::optional<Element> element = ElementOfSymbol(text)) return *element;
  if (std::optional<Element> element = ElementOfName(text)) return *element;
  return BadArgument("unknown element " + Quoted(text) + ": not a symbol, atomic number or name");
}

}  // namespace kalvo::analysis
