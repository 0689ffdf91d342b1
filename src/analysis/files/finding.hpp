// A thing worth telling about a file or an argument: a warning beside an
// answer, or a finding of a file check.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kalvo::analysis {

struct Finding {
  std::string File;          // empty when about no file
  std::optional<long> Line;  // from 1
  std::string Message;
};

// The findings of one checked file.
struct FileFindings {
  std::string File;
  std::string Kind;  // "elements", "interference" or "settings"
  std::vector<Finding> Findings;
};

}  // namespace kalvo::analysis
