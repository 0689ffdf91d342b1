// Places the labels of a plot so that no two overlap.
#pragma once

#include <span>
#include <vector>

namespace kalvo::analysis {

// A label to place: centred above the point (X, Top) it names.
struct LabelRequest {
  double X = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;
};

// Where a label went: its centre and baseline, and whether it stands away
// from its point (the plot then draws a leader line to it).
struct LabelPlace {
  bool Placed = false;
  double X = 0.0;
  double Baseline = 0.0;
  bool Moved = false;
};

// The region labels may use: between Left and Right, below Ceiling.
struct LabelRegion {
  double Left = 0.0;
  double Right = 0.0;
  double Ceiling = 0.0;
};

// Places the labels in the order given (the most important first): each
// right above its point if it is free there, else higher or beside it; a
// label with no free place in the region is left out.
std::vector<LabelPlace> PlaceLabels(std::span<const LabelRequest> requests, const LabelRegion& region);

}  // namespace kalvo::analysis
