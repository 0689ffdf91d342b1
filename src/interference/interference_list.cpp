#include "interference/interference_list.hpp"

#include <algorithm>
#include <cmath>

#include "elements/element_list.hpp"
#include "interference/fast_search.hpp"
#include "interference/formula_buffer.hpp"
#include "interference/interference_file.hpp"
#include "platform/platform.hpp"
#include "settings/settings_source.hpp"

namespace kalvo {
namespace {

constexpr unsigned kControlEntry = 20103;
constexpr unsigned kLastMassEntry = 20123;
constexpr std::size_t kPathRoom = 256;
constexpr WideLiteral kSetup{"Setup"};
constexpr WideLiteral kLibraryPath{"Librpath"};
constexpr WideLiteral kInterferenceName{"IntfLibrname"};
constexpr WideLiteral kDefaultLastMass{"300"};
constexpr WideLiteral kDefaultInterferenceName{"interfer.ils"};

// A "%u" conversion: white space, an optional sign, digits, modulo 2^32;
// text without digits leaves `initial`.
std::uint32_t ParseUnsigned(const WChar* text, std::uint32_t initial) {
  std::size_t i = 0;
  while (text[i] == ' ' || (text[i] >= 0x09 && text[i] <= 0x0D)) ++i;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (!(text[i] >= '0' && text[i] <= '9')) return initial;
  std::uint32_t value = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return negative ? 0u - value : value;
}

}  // namespace

InterferenceList::InterferenceList(const ElementList* owner) : Owner_(owner) {
  // Only the elements reader creates an interference list, after it has
  // installed the owner's node pool, so construction never has to ask the
  // owner for a read.
  ReadIntfSettings();
}

void InterferenceList::ReadIntfSettings() {
  WChar section[kSettingRoom] = {};
  WChar key[kSettingRoom] = {};
  platform::LoadModuleString(kControlEntry, section, kSettingRoom - 1);
  platform::LoadModuleString(kLastMassEntry, key, kSettingRoom - 1);
  WChar lastMass[kSettingRoom] = {};
  CopyBounded(kDefaultLastMass.view(), lastMass, kSettingRoom);
  LookUpSetting(section, key, lastMass);
  if (ParseUnsigned(lastMass, 300) == 0) return;

  WChar directory[kSettingRoom] = {};
  if (!LookUpSetting(kSetup.c_str(), kLibraryPath.c_str(), directory)) return;
  WChar name[kSettingRoom] = {};
  CopyBounded(kDefaultInterferenceName.view(), name, kSettingRoom);
  if (!LookUpSetting(kSetup.c_str(), kInterferenceName.c_str(), name)) return;
  WString path = WString(directory, BoundedLength(directory, kSettingRoom)) + WChar('\\') +
                 WString(name, BoundedLength(name, kSettingRoom));
  // A joined path beyond its room names no file.
  if (path.size() < kPathRoom) IntfPath_ = std::move(path);
}

std::int32_t InterferenceList::FirstInterference(InterferenceRecord& record, double mass, double threshold) {
  if (!ComponentsLoaded_) {
    Entries_ = ReadComponentEntries();
    ComponentsLoaded_ = true;
  }
  FreeItems();
  if (std::isnan(mass) || std::isnan(threshold)) return 0;
  Components_ = DeriveComponents(Entries_, *Owner_, mass, threshold);
  return FirstItem(record, {mass - kWindow, mass + kWindow, threshold / 100.0});
}

std::int32_t InterferenceList::FirstItem(InterferenceRecord& record, const SearchWindow& window) {
  Window_ = window;
  if (Components_.empty()) return 0;
  if (!FindCandidates() || Items_->empty()) {
    FreeItems();
    return 0;
  }
  HandOut(0, record);
  ItemIndex_ = 1;
  return 1;
}

bool InterferenceList::FindCandidates() {
  Items_.reset();
  std::vector<InterferenceItem> items;
  if (IntfPath_) items = ReadIntfFile(*IntfPath_, Window_.LowMass, Window_.HighMass, Window_.MinAbundance);
  std::vector<InterferenceItem> combinations = SearchCombinations(Components_, Window_);
  items.insert(items.end(), std::make_move_iterator(combinations.begin()),
               std::make_move_iterator(combinations.end()));
  std::stable_sort(items.begin(), items.end(), CompareByMass);
  Items_ = std::move(items);
  return true;
}

std::int32_t InterferenceList::NextItem(InterferenceRecord& record) {
  if (!Items_) return 0;
  if (ItemIndex_ >= Items_->size()) {
    FreeItems();
    return 0;
  }
  HandOut(ItemIndex_++, record);
  return 1;
}

void InterferenceList::HandOut(std::size_t index, InterferenceRecord& record) const {
  const InterferenceItem& item = (*Items_)[index];
  record.Formula = PublishFormula(item.Formula);
  record.Mass = item.Mass;
  record.Abundance = item.Abundance;
  record.IsotopeCount = item.IsotopeCount;
}

void InterferenceList::FreeItems() {
  Items_.reset();
  ItemIndex_ = 0;
}

}  // namespace kalvo
