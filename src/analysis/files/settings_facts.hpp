// What a settings file says to the library, asked of the core's own
// reading of it: where the elements and interference files are and which
// components to combine.  Each question belongs to the settings when they
// hold its key (Setup/Librpath for the files, "interference"/000 for the
// components); otherwise the caller's own default answers it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/finding.hpp"
#include "analysis/names/components.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

struct SettingsFacts {
  std::string Path;
  bool NamesFiles = false;  // Setup/Librpath is set
  std::optional<std::string> ElementsPath;
  std::optional<std::string> InterferencePath;
  std::optional<std::vector<ComponentChoice>> Components;  // when entry 000 is set
  // Component entries that name no element, minimum abundances that are
  // not percentages, a Librpath without IntfLibrname; with their lines.
  std::vector<Finding> Warnings;
  // Key lines the library never reads: unknown keys, keys before any
  // section, a key set again in its section, component entries after a gap.
  std::vector<Finding> IgnoredKeys;
};

// An error when the file does not open.
Outcome<SettingsFacts> ReadSettingsFacts(std::string_view path);

}  // namespace kalvo::analysis
