// The interference engine of one element list: the location of its
// interference file, its component entries, and the results of its last
// search.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/wide_text.hpp"
#include "interference/candidate_search.hpp"
#include "interference/component_entries.hpp"
#include "interference/interference_item.hpp"
#include "kalvo.h"

namespace kalvo {

class ElementList;

class InterferenceList {
 public:
  // Half-width of the window around a query's mass, u.
  static constexpr double kWindow = 0.2;

  // Reads the location of the interference file from the settings.
  explicit InterferenceList(const ElementList* owner);

  // Runs a search at `mass` with `threshold` (percent) and hands out its
  // first result; 0 when there is none.  The component entries are read
  // from the settings at the first query of the list's life; the
  // components themselves follow each query's mass and threshold.
  std::int32_t FirstInterference(InterferenceRecord& record, double mass, double threshold);
  // Hands out the next result; 0 after the last, when the results go.
  std::int32_t NextItem(InterferenceRecord& record);

  const std::optional<WString>& IntfPath() const { return IntfPath_; }
  bool ComponentsLoaded() const { return ComponentsLoaded_; }
  const std::vector<InterferenceComponent>& Components() const { return Components_; }
  const SearchWindow& Window() const { return Window_; }

 private:
  void ReadIntfSettings();
  std::int32_t FirstItem(InterferenceRecord& record, const SearchWindow& window);
  bool FindCandidates();
  void HandOut(std::size_t index, InterferenceRecord& record) const;
  void FreeItems();

  const ElementList* Owner_;
  std::optional<WString> IntfPath_;
  std::vector<ComponentEntry> Entries_;
  bool ComponentsLoaded_ = false;
  std::vector<InterferenceComponent> Components_;
  SearchWindow Window_;
  std::optional<std::vector<InterferenceItem>> Items_;
  std::size_t ItemIndex_ = 0;
};

}  // namespace kalvo
