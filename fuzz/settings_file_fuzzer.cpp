// The settings file.  The input is the file's text.  Each lookup runs
// twice: on the text directly, and through the library's settings source
// with the file named by KALVO_SETTINGS, into a value buffer with guard
// units behind it.  Both must agree, the value must be well-formed UTF-16
// cut to the capacity, and a lookup that finds nothing must leave the
// caller's default in place.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "settings/ini_settings.hpp"
#include "settings/settings_source.hpp"
#include "support/environment.hpp"
#include "support/test_support.hpp"

using kalvo::WString;
using kalvo_fuzz::Require;
using kalvo_test::W;

namespace {

constexpr std::size_t kGuardUnits = 8;
constexpr KalvoWideChar kGuard = 0x7777;

struct Lookup {
  WString section;
  WString key;
};

bool IsHighSurrogate(KalvoWideChar c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(KalvoWideChar c) { return c >= 0xDC00 && c <= 0xDFFF; }

void CheckUtf16(const WString& value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (IsHighSurrogate(value[i])) {
      Require(i + 1 < value.size() && IsLowSurrogate(value[i + 1]), "a high surrogate has its low half");
      ++i;
    } else {
      Require(!IsLowSurrogate(value[i]), "no low surrogate stands alone");
    }
    Require(value[i] != '\n', "a value ends at its line end");
  }
}

// The value as the source must deliver it: cut to the capacity, never
// between the halves of a pair.
WString CutToCapacity(WString value) {
  const auto capacity = static_cast<std::size_t>(kalvo::kSettingCapacity);
  if (value.size() <= capacity) return value;
  value.resize(capacity);
  if (IsHighSurrogate(value.back())) value.pop_back();
  return value;
}

// The library's names, odd ones, and the names that the input's first two
// lines spell as "[section]" and "key=", so that the fuzzer can reach a
// match of names of its own.
std::vector<Lookup> Lookups(std::string_view text) {
  std::vector<Lookup> lookups{
      {W("Setup"), W("Librpath")},     {W("Setup"), W("Kalvorname")},
      {W("setup"), W("INTFLIBRNAME")}, {W("interference"), W("000")},
      {W("interference"), W("001")},   {W("CONTROL"), W("LASTMASS")},
      {W("FILENAMES"), W("LOGFILE")},  {W(""), W("")},
      {W("\xE9"), W("key")},
  };
  const std::size_t firstEnd = text.find('\n');
  const std::string_view first = text.substr(0, firstEnd);
  if (first.size() >= 2 && first.front() == '[' && first.back() == ']' && firstEnd != std::string_view::npos) {
    // The library takes names as zero-terminated text.
    const auto name = [](std::string_view bytes) { return W(bytes.substr(0, bytes.find('\0'))); };
    const std::string_view second = text.substr(firstEnd + 1);
    lookups.push_back({name(first.substr(1, first.size() - 2)), name(second.substr(0, second.find('=')))});
  }
  return lookups;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = kalvo_fuzz::Bytes(data, size);
  const auto file = kalvo_fuzz::WriteScratchFile("kalvo.ini", text);
  static const bool named = (kalvo_test::SetEnvironment("KALVO_SETTINGS", file.string()), true);
  (void)named;

  const WString fallback = W("default");
  for (const Lookup& lookup : Lookups(text)) {
    const std::optional<WString> direct = kalvo::FindIniValue(text, lookup.section, lookup.key);
    if (direct) CheckUtf16(*direct);

    std::array<KalvoWideChar, kalvo::kSettingRoom + kGuardUnits> buffer;
    buffer.fill(kGuard);
    std::copy(fallback.begin(), fallback.end(), buffer.begin());
    buffer[fallback.size()] = 0;
    const bool found = kalvo::LookUpSetting(lookup.section.c_str(), lookup.key.c_str(), buffer.data());
    for (std::size_t i = kalvo::kSettingRoom; i < buffer.size(); ++i) {
      Require(buffer[i] == kGuard, "nothing is written behind the value buffer");
    }
    Require(found == direct.has_value(), "the source finds what the file holds");
    const WString delivered(buffer.data(), kalvo::BoundedLength(buffer.data(), kalvo::kSettingRoom));
    Require(delivered.size() < kalvo::kSettingRoom, "the value is terminated within its room");
    if (found) {
      Require(delivered == CutToCapacity(*direct).substr(0, delivered.size()), "the value is the file's, cut");
      Require(CutToCapacity(*direct).find(KalvoWideChar{0}) != WString::npos || delivered == CutToCapacity(*direct),
              "the whole value arrives");
    } else {
      Require(delivered == fallback, "a lookup that finds nothing leaves the default");
    }
  }
  return 0;
}
