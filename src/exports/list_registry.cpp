#include "exports/list_registry.hpp"

#include <algorithm>

namespace kalvo {
namespace {

constexpr std::size_t kBlockSize = 10;

// Constructed while the library loads, destroyed when it unloads.
ListRegistry gRegistry;

}  // namespace

ListRegistry::ListRegistry() { Handles_.reserve(kBlockSize); }

void ListRegistry::Append(const KalvoList* handle) {
  if (Handles_.size() == Handles_.capacity()) Handles_.reserve(Handles_.size() + kBlockSize);
  Handles_.push_back(handle);
}

bool ListRegistry::Contains(const KalvoList* handle) const {
  return std::find(Handles_.begin(), Handles_.end(), handle) != Handles_.end();
}

void ListRegistry::RemoveAll(const KalvoList* handle) {
  Handles_.erase(std::remove(Handles_.begin(), Handles_.end(), handle), Handles_.end());
}

ListRegistry& Registry() { return gRegistry; }

}  // namespace kalvo
