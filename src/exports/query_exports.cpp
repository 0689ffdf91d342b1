// The isotope queries.  Each runs its list operation on a local node and
// copies the isotope out only when one was found.
#include <cstring>

#include "common/c_barrier.hpp"
#include "exports/kalvo_list.hpp"

using namespace kalvo;

namespace {

template <class Operation>
int32_t RunQuery(KalvoList* handle, IsotopeRecord* record, Operation&& operation) noexcept {
  if (handle == nullptr) return 0;
  return Guarded<int32_t>(0, [&]() -> int32_t {
    IsotopeNode found;
    const int32_t status = operation(handle->Elements, found);
    if (status != 0 && record != nullptr) std::memcpy(record, &found.Record, sizeof(IsotopeRecord));
    return status;
  });
}

}  // namespace

extern "C" {

KALVO_EXPORT int32_t KALVO_CALL KalvoFirstMass(KalvoList* list, IsotopeRecord* record, double mass) {
  return RunQuery(list, record, [mass](ElementList& l, IsotopeNode& n) { return l.FirstMass(n, mass); });
}

KALVO_EXPORT int32_t KALVO_CALL KalvoNextMass(KalvoList* list, IsotopeRecord* record) {
  return RunQuery(list, record, [](ElementList& l, IsotopeNode& n) { return l.NextMass(n); });
}

KALVO_EXPORT int32_t KALVO_CALL KalvoFirstIsotope(KalvoList* list, IsotopeRecord* record, const KalvoWideChar* text) {
  return RunQuery(list, record, [text](ElementList& l, IsotopeNode& n) { return l.FirstIsotope(n, text); });
}

KALVO_EXPORT int32_t KALVO_CALL KalvoNextIsotope(KalvoList* list, IsotopeRecord* record) {
  return RunQuery(list, record, [](ElementList& l, IsotopeNode& n) { return l.NextIsotope(n); });
}

KALVO_EXPORT int32_t KALVO_CALL KalvoMainIsotope(KalvoList* list, IsotopeRecord* record, const KalvoWideChar* text) {
  return RunQuery(list, record, [text](ElementList& l, IsotopeNode& n) { return l.MainIsotope(n, text); });
}

}  // extern "C"
