// The versions of the tool and the library, and where the bundled data
// come from.
#pragma once

#include <filesystem>
#include <optional>

#include "report.hpp"

namespace kalvo::tool {

inline constexpr const char* kMassesSource =
    "AME2020 atomic mass evaluation (M. Wang et al., Chinese Physics C 45 (2021) 030003)";
inline constexpr const char* kAbundancesSource =
    "IUPAC representative isotopic compositions (NIST Atomic Weights and Isotopic Compositions)";

Report VersionReport(const std::optional<std::filesystem::path>& bundledData);

}  // namespace kalvo::tool
