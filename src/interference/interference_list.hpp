// The interference engine of one list handle, as the exported functions
// use it: its setup, and the results of its last search, handed out one
// at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "elements/element_list.hpp"
#include "interference/interference_search.hpp"
#include "kalvo.h"

namespace kalvo {

class InterferenceList {
 public:
  // The setup's interference file is fixed when the engine is made; its
  // component entries come at the first query (SetEntries).
  explicit InterferenceList(std::optional<WString> interferencePath);

  bool HasEntries() const { return EntriesSet_; }
  void SetEntries(std::vector<ComponentEntry> entries);

  // Runs a search of `isotopes` at `mass` with `threshold` (percent) and
  // hands out its first result; 0 when there is none.
  std::int32_t FirstInterference(InterferenceRecord& record, const ElementList& isotopes, double mass,
                                 double threshold);
  // Hands out the next result; 0 after the last, when the results go.
  std::int32_t NextItem(InterferenceRecord& record);

  const InterferenceSetup& Setup() const { return Setup_; }
  // The last search that had a number for its mass and threshold.
  const std::vector<InterferenceComponent>& Components() const { return Last_.Components; }
  const SearchWindow& Window() const { return Last_.Window; }

 private:
  void HandOut(std::size_t index, InterferenceRecord& record) const;
  void FreeItems();

  InterferenceSetup Setup_;
  bool EntriesSet_ = false;
  InterferenceSearch Last_;
  std::size_t ItemIndex_ = 0;
};

}  // namespace kalvo
