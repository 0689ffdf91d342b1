#include "interference/interference_list.hpp"

#include <cmath>

#include "interference/formula_buffer.hpp"

namespace kalvo {

InterferenceList::InterferenceList(std::optional<WString> interferencePath) {
  Setup_.InterferencePath = std::move(interferencePath);
}

void InterferenceList::SetEntries(std::vector<ComponentEntry> entries) {
  Setup_.Entries = std::move(entries);
  EntriesSet_ = true;
}

std::int32_t InterferenceList::FirstInterference(InterferenceRecord& record, const ElementList& isotopes, double mass,
                                                 double threshold) {
  FreeItems();
  if (std::isnan(mass) || std::isnan(threshold)) return 0;
  Last_ = SearchInterferences(Setup_, isotopes, mass, threshold);
  if (Last_.Items.empty()) return 0;
  HandOut(0, record);
  ItemIndex_ = 1;
  return 1;
}

std::int32_t InterferenceList::NextItem(InterferenceRecord& record) {
  if (ItemIndex_ >= Last_.Items.size()) {
    FreeItems();
    return 0;
  }
  HandOut(ItemIndex_++, record);
  return 1;
}

void InterferenceList::HandOut(std::size_t index, InterferenceRecord& record) const {
  const InterferenceItem& item = Last_.Items[index];
  record.Formula = PublishFormula(item.Formula);
  record.Mass = item.Mass;
  record.Abundance = item.Abundance;
  record.IsotopeCount = item.IsotopeCount;
}

void InterferenceList::FreeItems() {
  Last_.Items = {};
  Last_.File.reset();
  Last_.CombinationText.reset();
  ItemIndex_ = 0;
}

}  // namespace kalvo
