// The symbol exports.  The input's first two bytes are a symbol code and
// the next two an atomic number, low byte first; the rest is UTF-16 text
// as the element-text target reads it.  Each export's answer is checked
// against what the others say of the same symbol, and every text written
// must stay within its room.
#include <algorithm>
#include <array>
#include <vector>

#include "fuzz_support.hpp"
#include "symbols/symbol_code.hpp"

using kalvo_fuzz::Require;

namespace {

constexpr std::size_t kSymbolRoom = 3;
constexpr std::size_t kNameRoom = 16;
constexpr KalvoWideChar kGuard = 0x7777;
constexpr std::uint16_t kTableSize = 104;

std::uint16_t TakeUnit(std::string_view& bytes) {
  std::uint16_t unit = 0;
  for (int shift = 0; shift < 16 && !bytes.empty(); shift += 8) {
    unit = static_cast<std::uint16_t>(unit | static_cast<unsigned char>(bytes.front()) << shift);
    bytes.remove_prefix(1);
  }
  return unit;
}

// The code that text of a code reads back as: one-letter symbols come back
// in text form.
std::uint16_t TextFormOf(std::uint16_t code) {
  return (code >> 8) != 0 ? code : static_cast<std::uint16_t>((code & 0xFFu) << 8);
}

void CheckCode(std::uint16_t code) {
  std::array<KalvoWideChar, kSymbolRoom + 4> text;
  text.fill(kGuard);
  Require(KalvoSymbolToString(text.data(), code) == text.data(), "the text goes where it was asked");
  Require(std::all_of(text.begin() + kSymbolRoom, text.end(), [](KalvoWideChar c) { return c == kGuard; }),
          "a symbol text stays within three units");
  Require(std::find(text.begin(), text.begin() + kSymbolRoom, KalvoWideChar{0}) != text.begin() + kSymbolRoom,
          "a symbol text is terminated");
  Require(KalvoStringToSymbol(text.data()) == TextFormOf(code), "a symbol's text reads back as its code");

  const std::uint16_t number = KalvoSymbolToNumber(code);
  Require(number < kTableSize, "an atomic number lies in the table");
  if (number != 0) {
    Require(kalvo::FoldSymbol(KalvoNumberToSymbol(number)) == kalvo::FoldSymbol(code), "the number names the code");
    for (std::uint16_t earlier = 1; earlier < number; ++earlier) {
      Require(kalvo::FoldSymbol(KalvoNumberToSymbol(earlier)) != kalvo::FoldSymbol(code), "the first match wins");
    }
  }
}

void CheckNumber(std::uint16_t number) {
  const KalvoSymbolCode code = KalvoNumberToSymbol(number);
  const KalvoWideChar* name = KalvoNumberToName(number);
  if (number >= kTableSize) {
    Require(code == 0 && name == nullptr, "no entry beyond the table");
    return;
  }
  Require(code != 0 && name != nullptr, "every entry has a code and a name");
  std::size_t length = 0;
  while (length < kNameRoom && name[length] != 0) ++length;
  Require(length > 0 && length < kNameRoom, "a name is terminated within its room");
  if (number != 0) Require(KalvoSymbolToNumber(code) == number, "an entry's code leads back to it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = kalvo_fuzz::Bytes(data, size);
  const std::uint16_t code = TakeUnit(bytes);
  const std::uint16_t number = TakeUnit(bytes);
  CheckCode(code);
  CheckNumber(number);
  Require(KalvoNumberSymbols() == kTableSize, "the table has 104 entries");

  const std::vector<KalvoWideChar> text = kalvo_fuzz::WideText(bytes);
  const auto expected = static_cast<std::uint16_t>(text[0] == 0 ? 0 : (text[0] * 256u + text[1]) & 0xFFFFu);
  Require(KalvoStringToSymbol(text.data()) == expected, "a text's code is its first two units");
  CheckCode(KalvoStringToSymbol(text.data()));
  return 0;
}
