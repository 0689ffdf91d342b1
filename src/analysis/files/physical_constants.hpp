// The physical constants the layer computes with, read from a constants
// file (INI text, UTF-8) that a user may replace: the bundled one gives
// each constant with its source in data/README.md.  No constant is built
// in: without a file, what needs one is left out of an answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/outcome.hpp"

namespace kalvo::analysis {

struct PhysicalConstants {
  std::string Path;
  double ElectronMass = 0.0;  // u: [Constants] ElectronMass
};

// An error when the file does not open or lacks a constant, or a constant
// is not a number above 0.
Outcome<PhysicalConstants> ReadPhysicalConstants(std::string_view path);

}  // namespace kalvo::analysis
