// Version and list lifetime.
#include <memory>

#include "common/c_barrier.hpp"
#include "common/core_version.hpp"
#include "common/wide_text.hpp"
#include "exports/kalvo_list.hpp"
#include "exports/list_registry.hpp"

using namespace kalvo;

namespace {
constexpr WideLiteral kVersionText{kCoreVersionText};
}

extern "C" {

KALVO_EXPORT int32_t KALVO_CALL KALVO_GetVersion(KalvoWideChar* destination) {
  if (destination == nullptr) return 0;
  for (WChar c : kVersionText.text) *destination++ = c;
  return 1;
}

KALVO_EXPORT KalvoList* KALVO_CALL KalvoCreateList(void) {
  return Guarded<KalvoList*>(nullptr, [] {
    auto handle = std::make_unique<KalvoList>();
    Registry().Append(handle.get());
    return handle.release();
  });
}

KALVO_EXPORT void KALVO_CALL KalvoDeleteList(KalvoList* list) {
  if (list == nullptr) return;
  GuardedVoid([list] {
    if (!Registry().Contains(list)) return;
    Registry().RemoveAll(list);
    std::unique_ptr<KalvoList> owned(list);
  });
}

KALVO_EXPORT int32_t KALVO_CALL KalvoReadElements(KalvoList* list, const KalvoWideChar* path) {
  if (list == nullptr) return 0;
  return Guarded<int32_t>(0, [&]() -> int32_t { return ReadElements(*list, path); });
}

}  // extern "C"
