// Settings sources of the test's own: a table of section, key and value,
// either handed to a call (MapSource) or installed for the life of the
// object (MapSettings).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "settings/settings_source.hpp"
#include "support/test_support.hpp"

namespace kalvo_test {

class MapSource : public kalvo::SettingsSource {
 public:
  void Set(const std::string& section, const std::string& key, const WString& value) {
    Values_[{W(section), W(key)}] = value;
  }
  void Set(const std::string& section, const std::string& key, const std::string& value) {
    Set(section, key, W(value));
  }
  int lookups() const { return Lookups_; }

  std::int32_t ReadSetting(const KalvoWideChar* section, const KalvoWideChar* key, const KalvoWideChar*,
                           KalvoWideChar* value, std::int32_t capacity, std::int32_t, std::int32_t) override {
    ++Lookups_;
    const auto found = Values_.find({WString(section), WString(key)});
    if (found == Values_.end()) return 0;
    const std::size_t n = std::min<std::size_t>(found->second.size(), static_cast<std::size_t>(capacity));
    std::copy_n(found->second.begin(), n, value);
    value[n] = 0;
    return 1;
  }

 private:
  std::map<std::pair<WString, WString>, WString> Values_;
  int Lookups_ = 0;
};

class MapSettings final : public MapSource {
 public:
  MapSettings() { kalvo::UseSettingsSource(this); }
  ~MapSettings() override { kalvo::UseSettingsSource(nullptr); }
  MapSettings(const MapSettings&) = delete;
  MapSettings& operator=(const MapSettings&) = delete;
};

}  // namespace kalvo_test
