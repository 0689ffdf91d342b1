// The workloads of the interference benchmark, and an element list read
// from the bundled data with one workload's settings, queried either
// through the library's export path or through the reference search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exports/kalvo_list.hpp"
#include "interference/component_entries.hpp"
#include "kalvo.h"
#include "settings/settings_source.hpp"

namespace kalvo_bench {

struct Workload {
  std::string Name;
  std::vector<std::string> Elements;  // the components' settings entries, in order
  double Threshold = 0.0;             // percent
};

// The symbols of every element of an elements file, in ascending mass of
// their lightest isotope.
std::vector<std::string> ElementsOf(const std::filesystem::path& elementsFile);

// The mass of every isotope of an elements file, ascending: the targets of
// the whole table.
std::vector<double> IsotopeMassesOf(const std::filesystem::path& elementsFile);

// What one query handed out: the number of results and a digest of every
// field of every result, in order.
struct QueryOutcome {
  std::size_t Results = 0;
  std::uint64_t Digest = 0;
  void Add(const InterferenceRecord& record);
  bool operator==(const QueryOutcome&) const = default;
};

// A settings source that answers from a table.
class TableSettings final : public kalvo::SettingsSource {
 public:
  void Set(const std::string& section, const std::string& key, const kalvo::WString& value);
  std::int32_t ReadSetting(const kalvo::WChar* section, const kalvo::WChar* key, const kalvo::WChar* defaultValue,
                           kalvo::WChar* value, std::int32_t capacity, std::int32_t kind, std::int32_t flags) override;

 private:
  std::map<std::pair<kalvo::WString, kalvo::WString>, kalvo::WString> Values_;
};

class WorkloadList {
 public:
  // Reads the bundled elements file with the workload's components and the
  // bundled interference file in the settings.
  WorkloadList(const Workload& workload, const std::filesystem::path& dataDirectory);

  // A query as a host makes it: the first result and every next one.
  QueryOutcome Library(double mass);
  // The same query with the reference search in place of the library's.
  QueryOutcome Reference(double mass) const;

  // Combinations whose mass and abundance each search computes.
  std::uint64_t LibraryCandidates(double mass) const;
  std::uint64_t ReferenceCandidates(double mass) const;

 private:
  std::vector<kalvo::InterferenceComponent> Components(double mass) const;

  double Threshold_;
  std::unique_ptr<KalvoList> List_;
};

}  // namespace kalvo_bench
