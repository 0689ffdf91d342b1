// Where the bundled data are: in the share folder beside the installed
// binary, or in the source tree the binary was built from.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace kalvo::tool {

inline constexpr const char* kElementsFileName = "elements.els";
inline constexpr const char* kInterferenceFileName = "interfer.ils";

// The folders looked in, in order: the installed data folder relative to
// the running executable, then the source tree's data folder.
std::vector<std::filesystem::path> BundledDataCandidates(const char* argv0);

// The first candidate that holds the elements file.
std::optional<std::filesystem::path> FindBundledData(const std::vector<std::filesystem::path>& candidates);

}  // namespace kalvo::tool
