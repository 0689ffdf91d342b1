#include "interference/interference_file_cache.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/platform.hpp"

namespace kalvo {
namespace {

// A file larger than this is read for each query as before, up to the
// window's end, so that a huge file is never held whole.
constexpr std::uint64_t kLargestCachedFile = 16u << 20;

struct CachedFile {
  WString Path;
  platform::FileVersion Version;
  std::shared_ptr<const IntfEntries> Entries;
};

// The few files a process searches with, the most recently used first.
// Guarded by the platform's shared-state lock.
class FileCache {
 public:
  std::shared_ptr<const IntfEntries> Find(WStringView path, const platform::FileVersion& version) {
    for (std::size_t i = 0; i < Files_.size(); ++i) {
      if (Files_[i].Entries && Files_[i].Path == path && Files_[i].Version == version) {
        std::rotate(Files_.begin(), Files_.begin() + static_cast<std::ptrdiff_t>(i),
                    Files_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return Files_.front().Entries;
      }
    }
    return nullptr;
  }

  void Keep(WStringView path, const platform::FileVersion& version, std::shared_ptr<const IntfEntries> entries) {
    // An older version of the same path goes; otherwise the least recently
    // used file.
    std::size_t slot = Files_.size() - 1;
    for (std::size_t i = 0; i < Files_.size(); ++i) {
      if (Files_[i].Entries && Files_[i].Path == path) slot = i;
    }
    Files_[slot] = {WString(path), version, std::move(entries)};
    std::rotate(Files_.begin(), Files_.begin() + static_cast<std::ptrdiff_t>(slot),
                Files_.begin() + static_cast<std::ptrdiff_t>(slot) + 1);
  }

 private:
  std::array<CachedFile, 4> Files_{};
};

FileCache& Cache() {
  static FileCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const IntfEntries> IntfEntriesFor(WStringView path, double low, double high, double minAbundance) {
  const std::optional<platform::FileVersion> version = platform::SettledVersionOf(path, kInterferenceFileNameRoom);
  if (!version || version->Size > kLargestCachedFile) return ReadIntfEntriesWithin(path, low, high, minAbundance);
  {
    const platform::SharedStateLock lock;
    if (std::shared_ptr<const IntfEntries> cached = Cache().Find(path, *version)) return cached;
  }
  std::shared_ptr<const IntfEntries> entries = ReadIntfEntries(path);
  // A read that failed part way answers this query only.
  if (entries && entries->Complete()) {
    const platform::SharedStateLock lock;
    Cache().Keep(path, *version, entries);
  }
  return entries;
}

}  // namespace kalvo
