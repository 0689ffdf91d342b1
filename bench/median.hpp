// The median of a benchmark's samples.
#pragma once

#include <algorithm>
#include <vector>

namespace kalvo_bench {

// The middle value, or the mean of the two middle values; 0 without any.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace kalvo_bench
