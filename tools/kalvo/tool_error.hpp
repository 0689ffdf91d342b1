// The failures the tool reports: a one-line message for the person at the
// terminal and an exit status that tells a script which kind it was.
#pragma once

#include <stdexcept>
#include <string>

namespace kalvo::tool {

enum class ExitStatus : int {
  kSuccess = 0,
  kDataError = 1,   // data that cannot be read or found
  kUsageError = 2,  // arguments that make no sense
};

class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}
  ExitStatus Status() const { return status_; }

 private:
  ExitStatus status_;
};

inline ToolError UsageError(const std::string& message) { return {ExitStatus::kUsageError, message}; }
inline ToolError DataError(const std::string& message) { return {ExitStatus::kDataError, message}; }

}  // namespace kalvo::tool
