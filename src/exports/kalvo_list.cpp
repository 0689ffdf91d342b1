#include "exports/kalvo_list.hpp"

#include "settings/library_settings.hpp"

namespace kalvo {

std::int32_t ReadElements(KalvoList& handle, const WChar* path) {
  const std::int32_t result = handle.Elements.ReadElements(path);
  if (!handle.Interferences && handle.Elements.HasPool()) handle.Interferences.emplace(InterferencePathOf(Settings()));
  return result;
}

std::int32_t FirstInterference(KalvoList& handle, InterferenceRecord& record, double mass, double threshold) {
  if (!handle.Interferences) return 0;
  InterferenceList& engine = *handle.Interferences;
  if (!engine.HasEntries()) engine.SetEntries(ComponentEntriesOf(Settings()));
  return engine.FirstInterference(record, handle.Elements, mass, threshold);
}

}  // namespace kalvo
