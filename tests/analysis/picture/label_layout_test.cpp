/*
 * Runs PlaceLabels on a crowd of labels and on a few hand-picked cases, and judges the answer by
 * geometry. Each place is matched to its request by index and turned into a box, which is held
 * against the region's edges, its own point and the boxes placed earlier. Requests come in order
 * of importance, so the first one must get its spot unmoved.
 */
#include "analysis/picture/label_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kalvo::analysis {
namespace {

struct Box {
  double Left, Right, Top, Bottom;
};

// X is the label's centre and Baseline its bottom edge. The y axis grows downward, so the top is
// Baseline minus Height.
Box BoxOf(const LabelRequest& request, const LabelPlace& place) {
  return {place.X - request.Width / 2.0, place.X + request.Width / 2.0, place.Baseline - request.Height,
          place.Baseline};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool Overlap(const Box& a, const Box& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

const LabelRegion kRegion{0.0, 400.0, 0.0};

TEST(LabelLayout, ACrowdOfLabelsNeverOverlapsAndStaysInside) {
  // Ten peaks within 20 pixels, as a doubly charged pair and an argide
  // cluster stand at one nominal mass.
  std::vector<LabelRequest> requests;
  for (int i = 0; i < 10; ++i) requests.push_back({200.0 + 2.0 * i, 150.0 + i, 50.0, 12.0});
  const std::vector<LabelPlace> places = PlaceLabels(requests, kRegion);
  int placed = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (!places[i].Placed) continue;
    ++placed;
    const Box box = BoxOf(requests[i], places[i]);
    EXPECT_GE(box.Left, kRegion.Left);
    EXPECT_LE(box.Right, kRegion.Right);
    EXPECT_GE(box.Top, kRegion.Ceiling);
    EXPECT_LE(box.Bottom, requests[i].Top) << "a label stands over its own point";
    for (std::size_t j = 0; j < i; ++j) {
      if (places[j].Placed) {
        EXPECT_FALSE(Overlap(box, BoxOf(requests[j], places[j]))) << i << " over " << j;
      }
    }
  }
  EXPECT_GE(placed, 6);
  EXPECT_TRUE(places[0].Placed) << "the first (most important) label always has room";
  EXPECT_FALSE(places[0].Moved);
}

TEST(LabelLayout, LabelsThatFitStayOnTheirPointAndTheRestAreLeftOut) {
  const std::vector<LabelRequest> requests{
      {100.0, 100.0, 40.0, 12.0},   // alone: right above its point
      {300.0, 100.0, 40.0, 12.0},   // alone too
      {0.0, 100.0, 40.0, 12.0},     // at the edge: moved inside
      {200.0, 10.0, 40.0, 12.0},    // no room under the ceiling
      {200.0, 100.0, 500.0, 12.0},  // wider than the region
  };
  const std::vector<LabelPlace> places = PlaceLabels(requests, kRegion);
  EXPECT_TRUE(places[0].Placed && !places[0].Moved);
  EXPECT_DOUBLE_EQ(places[0].X, 100.0);
  EXPECT_TRUE(places[1].Placed && !places[1].Moved);
  EXPECT_TRUE(places[2].Placed);
  // Centred on 0 the box would run from -20 to 20; pushed inside it runs from 0 to 40, centre 20.
  EXPECT_DOUBLE_EQ(places[2].X, 20.0);
  // Even resting on its point, the box would reach 10 - 12 = -2, above the ceiling at 0.
  EXPECT_FALSE(places[3].Placed);
  EXPECT_FALSE(places[4].Placed);
}

}  // namespace
}  // namespace kalvo::analysis
