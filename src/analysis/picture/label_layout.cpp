#include "analysis/picture/label_layout.hpp"

#include <algorithm>
#include <array>

namespace kalvo::analysis {
namespace {

// Room kept between a label and its point, and between two labels.
constexpr double kGap = 3.0;

struct Box {
  double Left, Right, Top, Bottom;
  bool Overlaps(const Box& other) const {
    return Left < other.Right + kGap && other.Left < Right + kGap && Top < other.Bottom + kGap &&
           other.Top < Bottom + kGap;
  }
};

// The box of a label from its centre and baseline; descenders take a
// fifth of its height below the baseline.
Box BoxOf(double x, double baseline, const LabelRequest& request) {
  return {x - request.Width / 2.0, x + request.Width / 2.0, baseline - request.Height, baseline + request.Height * 0.2};
}

}  // namespace

std::vector<LabelPlace> PlaceLabels(std::span<const LabelRequest> requests, const LabelRegion& region) {
  std::vector<LabelPlace> places(requests.size());
  std::vector<Box> taken;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const LabelRequest& request = requests[i];
    const double half = request.Width / 2.0;
    if (region.Right - region.Left < request.Width) continue;
    const double centre = std::clamp(request.X, region.Left + half, region.Right - half);
    // Beside the point: a label's width to the right, then to the left.
    const std::array<double, 3> xs{centre, std::min(centre + request.Width + kGap, region.Right - half),
                                   std::max(centre - request.Width - kGap, region.Left + half)};
    // One row of labels above the other: a box's height and the gap.
    const double step = request.Height * 1.2 + kGap;
    for (double baseline = request.Top - kGap - request.Height * 0.2;
         baseline - request.Height >= region.Ceiling && !places[i].Placed; baseline -= step) {
      for (double x : xs) {
        const Box box = BoxOf(x, baseline, request);
        if (std::any_of(taken.begin(), taken.end(), [&](const Box& other) { return box.Overlaps(other); })) continue;
        taken.push_back(box);
        const bool nearPoint = baseline > request.Top - step && x - half <= request.X && request.X <= x + half;
        places[i] = {true, x, baseline, !nearPoint};
        break;
      }
    }
  }
  return places;
}

}  // namespace kalvo::analysis
