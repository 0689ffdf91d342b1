#include "analysis/files/settings_facts.hpp"

#include <set>

#include "analysis/figures/figures.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/files/settings_snapshot.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/utf8_encoding.hpp"
#include "platform/file_limits.hpp"
#include "platform/platform.hpp"
#include "settings/ini_settings.hpp"
#include "settings/library_settings.hpp"

namespace kalvo::analysis {
namespace {

bool Has(SettingsSource& source, const SettingKey& key) {
  WChar value[kSettingRoom] = {};
  return LookUpSetting(source, key, value);
}

// A path the settings join, as the platform opens it.
std::optional<std::string> PathText(const std::optional<WString>& path) {
  if (!path) return std::nullopt;
  return platform::PathAsOpened(*path);
}

std::vector<Finding> IgnoredKeys(const std::string& path, const std::vector<IniEntry>& entries,
                                 std::size_t componentEntries) {
  std::set<std::pair<std::string, std::string>> read;
  for (const SettingKey& key : kReadKeys) read.insert({LowerAscii(key.Section.Text), LowerAscii(key.Key.Text)});
  const std::string components = LowerAscii(kComponentSection.Text);
  for (std::size_t index = 0; index < componentEntries; ++index) read.insert({components, ComponentEntryKey(index)});
  std::vector<Finding> ignored;
  std::set<std::pair<std::string, std::string>> seen;
  for (const IniEntry& entry : entries) {
    const long line = static_cast<long>(entry.Line);
    if (!entry.Section) {
      ignored.push_back({path, line, "the key " + Quoted(entry.Key) + " stands before any section; it is ignored"});
      continue;
    }
    const std::pair<std::string, std::string> name{LowerAscii(*entry.Section), LowerAscii(entry.Key)};
    if (!seen.insert(name).second) {
      ignored.push_back(
          {path, line,
           "[" + *entry.Section + "] " + entry.Key + " is set again; the library reads the first line that sets it"});
    } else if (read.count(name) == 0) {
      const bool entryAfterGap = name.first == components;
      ignored.push_back({path, line,
                         "[" + *entry.Section + "] " + entry.Key +
                             (entryAfterGap ? " is not read: component entries are read from 000 up "
                                              "to the first missing number"
                                            : " is a key the library does not read")});
    }
  }
  return ignored;
}

// The entries as the library reads them, each checked: an element symbol,
// and a minimum abundance that is a percentage.
std::vector<ComponentChoice> ComponentsOf(SettingsSnapshot& source, const std::vector<ComponentEntry>& entries,
                                          SettingsFacts& facts) {
  std::vector<ComponentChoice> choices;
  std::vector<std::optional<long>> lines;  // of each choice's entry
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const ComponentEntry& entry = entries[index];
    const std::string key = ComponentEntryKey(index);
    const std::optional<long> line = source.LineOf(kComponentSection.Text, key);
    const std::string symbol = EncodeUtf8(entry.Symbol);
    const std::optional<Element> element = ElementOfSymbol(Trimmed(symbol));
    std::string where = "[";
    where.append(kComponentSection.Text).append("] ").append(key).append(": ");
    if (!element) {
      facts.Warnings.push_back({facts.Path, line,
                                where + Quoted(symbol) +
                                    " names no element; the entry adds no "
                                    "component"});
      continue;
    }
    WChar raw[kSettingRoom] = {};
    LookUpSetting(source, SettingNameText(kComponentSection).c_str(), DecodeUtf8(key).c_str(), raw);
    const bool hasMinimum = WStringView(raw).find(WChar(',')) != WStringView::npos;
    if (hasMinimum && !entry.MinAbundance) {
      facts.Warnings.push_back({facts.Path, line,
                                where + "the minimum abundance of " + element->Symbol +
                                    " is not a number; the search's threshold is used instead"});
    } else if (entry.MinAbundance && !IsPercentage(*entry.MinAbundance)) {
      facts.Warnings.push_back({facts.Path, line,
                                where + "the minimum abundance of " + element->Symbol + " (" +
                                    ShortestNumber(*entry.MinAbundance) + ") is not a percentage from 0 to 100"});
    }
    choices.push_back({*element, entry.MinAbundance});
    lines.push_back(line);
  }
  ComponentList list = Deduplicated(std::move(choices));
  for (std::size_t i = 0; i < list.Warnings.size(); ++i) {
    facts.Warnings.push_back({facts.Path, lines[list.WarningAt[i]], std::move(list.Warnings[i])});
  }
  return list.Choices;
}

}  // namespace

Outcome<SettingsFacts> ReadSettingsFacts(std::string_view path) {
  const Outcome<std::string> text = ReadWholeFile(path, "settings file", platform::kSettingsFileLimit);
  if (!text) return text.Failure();
  const std::vector<IniEntry> lines = ListIniEntries(*text);
  SettingsSnapshot source(lines);
  SettingsFacts facts;
  facts.Path = std::string(path);
  facts.NamesFiles = Has(source, kLibraryPathKey);
  if (facts.NamesFiles) {
    facts.ElementsPath = PathText(ElementsPathOf(source));
    facts.InterferencePath = PathText(InterferencePathOf(source));
    if (!Has(source, kInterferenceNameKey)) {
      facts.Warnings.push_back({facts.Path, source.LineOf(kLibraryPathKey.Section.Text, kLibraryPathKey.Key.Text),
                                "Setup names Librpath but no IntfLibrname: no interference file is read, so the "
                                "search finds no doubly charged ions"});
    }
  }
  const std::vector<ComponentEntry> entries = ComponentEntriesOf(source);
  if (!entries.empty()) facts.Components = ComponentsOf(source, entries, facts);
  facts.IgnoredKeys = IgnoredKeys(facts.Path, lines, entries.size());
  return facts;
}

}  // namespace kalvo::analysis
