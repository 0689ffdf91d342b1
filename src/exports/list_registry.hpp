// The process-wide registry of live list handles.  It names lists and owns
// none: a list the host never deletes outlives it.
#pragma once

#include <vector>

#include "kalvo.h"

namespace kalvo {

class ListRegistry {
 public:
  ListRegistry();
  void Append(const KalvoList* handle);
  // Handles are compared by address only; a pointer is never followed.
  bool Contains(const KalvoList* handle) const;
  void RemoveAll(const KalvoList* handle);

 private:
  std::vector<const KalvoList*> Handles_;
};

ListRegistry& Registry();

}  // namespace kalvo
