#include "analysis/names/components.hpp"

#include <array>

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {

std::string ComponentChoice::Text() const {
  return MinimumPercent ? Of.Symbol + ":" + ShortestNumber(*MinimumPercent) : Of.Symbol;
}

const NumberRule& MinimumAbundanceRule() {
  static const NumberRule rule{"minimum abundance", "a percentage from 0 to 100", 0.0, 100.0, true, true, false, false};
  return rule;
}

bool IsPercentage(double value) { return Admits(MinimumAbundanceRule(), value); }

Outcome<ComponentList> ParseComponents(std::string_view text) {
  std::vector<ComponentChoice> choices;
  const std::string_view whole = text;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = Trimmed(text.substr(0, comma));
    if (entry.empty()) return BadArgument("components: empty entry in " + Quoted(whole));
    const std::size_t colon = entry.find(':');
    const std::string_view name = Trimmed(entry.substr(0, colon));
    Outcome<Element> element = FindElement(name);
    if (!element) return BadArgument("components: " + element.Failure().Message);
    ComponentChoice choice{*element, std::nullopt};
    if (colon != std::string_view::npos) {
      Outcome<double> percent = ReadTypedNumber(MinimumAbundanceRule(), Trimmed(entry.substr(colon + 1)),
                                                "components: minimum abundance of " + choice.Of.Symbol);
      if (!percent) return percent.Failure();
      choice.MinimumPercent = *percent;
    }
    choices.push_back(std::move(choice));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return Deduplicated(std::move(choices));
}

ComponentList Deduplicated(std::vector<ComponentChoice> choices) {
  ComponentList list;
  // Atomic numbers are at most ElementCount(), below 256; a set of them
  // keeps a long list linear.
  std::array<unsigned char, 256> timesNamed{};
  for (std::size_t at = 0; at < choices.size(); ++at) {
    ComponentChoice& choice = choices[at];
    const std::size_t number = choice.Of.Number & 0xFFu;
    const unsigned before = timesNamed[number];
    if (before < 2) timesNamed[number] = static_cast<unsigned char>(before + 1);
    if (before == 0) {
      list.Choices.push_back(std::move(choice));
    } else if (before == 1) {
      list.Warnings.push_back("component " + choice.Of.Symbol +
                              " is named more than once; it counts once, as first named");
      list.WarningAt.push_back(at);
    }
  }
  return list;
}

std::vector<ComponentEntry> EntriesOf(const std::vector<ComponentChoice>& choices) {
  std::vector<ComponentEntry> entries;
  entries.reserve(choices.size());
  for (const ComponentChoice& choice : choices)
    entries.push_back({DecodeUtf8(choice.Of.Symbol), choice.MinimumPercent});
  return entries;
}

}  // namespace kalvo::analysis
