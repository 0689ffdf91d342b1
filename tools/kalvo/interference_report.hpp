// The interference search: everything within 0.2 u of a mass or an isotope,
// and for an isotope how far each interference lies from it and what
// resolving power separates the two.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kalvo.h"
#include "report.hpp"

namespace kalvo::tool {

struct InterferenceQuery {
  std::string Target;  // a mass ("56.0") or an isotope ("56Fe")
  double ThresholdPercent = 0.0;
  std::optional<double> Resolution;
  // What the library searches with, for the heading and the JSON context.
  std::vector<std::string> Components;
  std::optional<std::string> InterferenceFile;
  std::string ElementsFile;
};

// The resolving power m/dm that separates a mass from the target's mass:
// the target's mass over their distance; empty when they coincide.
std::optional<double> ResolvingPower(double targetMass, double mass);

Report InterferenceReport(KalvoList* list, const InterferenceQuery& query);

}  // namespace kalvo::tool
