// Which charges an interference question asks for, as a person types
// them: "1,2", "2", "1".
#pragma once

#include <string_view>

#include "common/outcome.hpp"

namespace kalvo::analysis {

inline constexpr const char* kDefaultCharges = "1,2";

struct Charges {
  bool Single = true;  // charge 1
  bool Double = true;  // charge 2
};

// A comma-separated list of 1 and 2, each at most once, white space
// around each allowed.
Outcome<Charges> ParseCharges(std::string_view text);

}  // namespace kalvo::analysis
