#include "exports/list_registry.hpp"

#include <algorithm>

namespace kalvo {
namespace {

constexpr std::size_t kBlockSize = 10;

// Constructed while the library loads, destroyed when it unloads.
ListRegistry gRegistry;

}  // namespace

ListRegistry::ListRegistry() { handles_.reserve(kBlockSize); }

void ListRegistry::Append(const KalvoList* handle) {
  if (handles_.size() == handles_.capacity()) handles_.reserve(handles_.size() + kBlockSize);
  handles_.push_back(handle);
}

bool ListRegistry::Contains(const KalvoList* handle) const {
  return std::find(handles_.begin(), handles_.end(), handle) != handles_.end();
}

void ListRegistry::RemoveAll(const KalvoList* handle) {
  handles_.erase(std::remove(handles_.begin(), handles_.end(), handle), handles_.end());
}

ListRegistry& Registry() { return gRegistry; }

}  // namespace kalvo
