#include "workload_list.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <set>
#include <stdexcept>

#include "exports/kalvo_list.hpp"
#include "interference/fast_search.hpp"
#include "interference/formula_buffer.hpp"
#include "interference/interference_file.hpp"
#include "interference/interference_search.hpp"
#include "interference/reference_search.hpp"

namespace kalvo_bench {
namespace {

kalvo::WString WideOf(const std::filesystem::path& path) {
  kalvo::WString text;
  for (char16_t unit : path.u16string()) text.push_back(static_cast<kalvo::WChar>(unit));
  return text;
}

kalvo::WString WideOf(const std::string& ascii) { return kalvo::Widen(ascii); }

std::unique_ptr<KalvoList> ReadList(const std::filesystem::path& elementsFile) {
  auto list = std::make_unique<KalvoList>();
  if (kalvo::ReadElements(*list, WideOf(elementsFile).c_str()) != 1) {
    throw std::runtime_error("cannot read " + elementsFile.string());
  }
  return list;
}

// Installs a settings source for the life of the object.
class InstalledSettings {
 public:
  explicit InstalledSettings(kalvo::SettingsSource& source) { kalvo::UseSettingsSource(&source); }
  ~InstalledSettings() { kalvo::UseSettingsSource(nullptr); }
  InstalledSettings(const InstalledSettings&) = delete;
  InstalledSettings& operator=(const InstalledSettings&) = delete;
};

}  // namespace

std::vector<std::string> ElementsOf(const std::filesystem::path& elementsFile) {
  const std::unique_ptr<KalvoList> handle = ReadList(elementsFile);
  const kalvo::ElementList* list = &handle->Elements;
  std::vector<std::string> symbols;
  std::set<kalvo::SymbolCode> seen;
  for (int slot = 0; slot < kalvo::ElementList::kSlotCount; ++slot) {
    for (const kalvo::IsotopeNode* node = list->SlotHead(slot); node != nullptr; node = node->MassLink) {
      if (seen.insert(node->Record.Name).second) symbols.push_back(kalvo::SymbolCharacters<char>(node->Record.Name));
    }
  }
  return symbols;
}

std::vector<double> IsotopeMassesOf(const std::filesystem::path& elementsFile) {
  const std::unique_ptr<KalvoList> handle = ReadList(elementsFile);
  const kalvo::ElementList* list = &handle->Elements;
  std::vector<double> masses;
  for (int slot = 0; slot < kalvo::ElementList::kSlotCount; ++slot) {
    for (const kalvo::IsotopeNode* node = list->SlotHead(slot); node != nullptr; node = node->MassLink) {
      masses.push_back(node->Record.Mass);
    }
  }
  return masses;
}

void QueryOutcome::Add(const InterferenceRecord& record) {
  auto mix = [this](std::uint64_t value) {
    Digest = (Digest ^ value) * 0x9E3779B97F4A7C15u;
    Digest ^= Digest >> 29;
  };
  for (const KalvoWideChar* c = record.Formula; c != nullptr && *c != 0; ++c) mix(static_cast<std::uint64_t>(*c));
  mix(0);
  mix(std::bit_cast<std::uint64_t>(record.Mass));
  mix(std::bit_cast<std::uint64_t>(record.Abundance));
  mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(record.IsotopeCount)));
  ++Results;
}

void TableSettings::Set(const std::string& section, const std::string& key, const kalvo::WString& value) {
  Values_[{WideOf(section), WideOf(key)}] = value;
}

std::int32_t TableSettings::ReadSetting(const kalvo::WChar* section, const kalvo::WChar* key, const kalvo::WChar*,
                                        kalvo::WChar* value, std::int32_t capacity, std::int32_t, std::int32_t) {
  if (section == nullptr || key == nullptr || value == nullptr || capacity < 0) return 0;
  const auto found = Values_.find({kalvo::WString(section), kalvo::WString(key)});
  if (found == Values_.end()) return 0;
  kalvo::CopyBounded(found->second, value, static_cast<std::size_t>(capacity) + 1);
  return 1;
}

WorkloadList::WorkloadList(const Workload& workload, const std::filesystem::path& dataDirectory)
    : Threshold_(workload.Threshold) {
  TableSettings settings;
  settings.Set("Setup", "Librpath", WideOf(dataDirectory));
  settings.Set("Setup", "IntfLibrname", WideOf(std::string("interfer.ils")));
  for (std::size_t i = 0; i < workload.Elements.size(); ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "%03zu", i);
    settings.Set("interference", key, WideOf(workload.Elements[i]));
  }
  const InstalledSettings installed(settings);
  List_ = ReadList(dataDirectory / "elements.els");
  if (!List_->Interferences || !List_->Interferences->Setup().InterferencePath) {
    throw std::runtime_error("the list has no interference file");
  }
  // The list reads its component entries at its first query.
  Library(0.0);
}

QueryOutcome WorkloadList::Library(double mass) {
  QueryOutcome outcome;
  InterferenceRecord record{};
  for (std::int32_t found = kalvo::FirstInterference(*List_, record, mass, Threshold_); found != 0;
       found = List_->Interferences->NextItem(record)) {
    outcome.Add(record);
  }
  return outcome;
}

// The steps of the library's query, with the reference search.
QueryOutcome WorkloadList::Reference(double mass) const {
  QueryOutcome outcome;
  const std::vector<kalvo::InterferenceComponent> components = Components(mass);
  if (components.empty()) return outcome;
  const kalvo::SearchWindow window = kalvo::WindowAround(mass, Threshold_);
  // The file read for this query alone, as every query read it before
  // the library kept the file's entries.
  const std::shared_ptr<const kalvo::IntfEntries> file = kalvo::ReadIntfEntriesWithin(
      *List_->Interferences->Setup().InterferencePath, window.LowMass, window.HighMass, window.MinAbundance);
  std::vector<kalvo::InterferenceItem> items;
  if (file) file->AppendWithin(window.LowMass, window.HighMass, window.MinAbundance, items);
  const kalvo::InterferenceResults combinations = kalvo::ReferenceCombinations(components, window);
  items.insert(items.end(), combinations.Items.begin(), combinations.Items.end());
  std::stable_sort(items.begin(), items.end(), kalvo::CompareByMass);
  for (const kalvo::InterferenceItem& item : items) {
    InterferenceRecord record{};
    record.Formula = kalvo::PublishFormula(item.Formula);
    record.Mass = item.Mass;
    record.Abundance = item.Abundance;
    record.IsotopeCount = item.IsotopeCount;
    outcome.Add(record);
  }
  return outcome;
}

std::uint64_t WorkloadList::LibraryCandidates(double mass) const {
  const kalvo::SearchWindow window = kalvo::WindowAround(mass, Threshold_);
  kalvo::SearchCounters counters;
  kalvo::SearchCombinations(Components(mass), window, counters);
  return counters.CandidatesBuilt;
}

std::uint64_t WorkloadList::ReferenceCandidates(double mass) const {
  const std::uint64_t n = Components(mass).size();
  return n + n * n + n * n * n;
}

std::vector<kalvo::InterferenceComponent> WorkloadList::Components(double mass) const {
  return kalvo::DeriveComponents(List_->Interferences->Setup().Entries, List_->Elements,
                                 kalvo::WindowAround(mass, Threshold_).HighMass, Threshold_);
}

}  // namespace kalvo_bench
