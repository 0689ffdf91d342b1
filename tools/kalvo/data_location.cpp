#include "data_location.hpp"

#include <system_error>

namespace kalvo::tool {
namespace {

// The running executable: the kernel's link where there is one, else the
// name it was started by.
std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path;
  if (argv0 == nullptr) return {};
  path = std::filesystem::absolute(argv0, error);
  return error ? std::filesystem::path() : path;
}

}  // namespace

std::vector<std::filesystem::path> BundledDataCandidates(const char* argv0) {
  std::vector<std::filesystem::path> candidates;
  const std::filesystem::path executable = ExecutablePath(argv0);
  if (!executable.empty()) {
    candidates.push_back((executable.parent_path() / KALVO_INSTALLED_DATA_FROM_BINARY).lexically_normal());
  }
  candidates.emplace_back(KALVO_SOURCE_DATA_DIR);
  return candidates;
}

std::optional<std::filesystem::path> FindBundledData(const std::vector<std::filesystem::path>& candidates) {
  for (const std::filesystem::path& folder : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(folder / kElementsFileName, error)) return folder;
  }
  return std::nullopt;
}

}  // namespace kalvo::tool
