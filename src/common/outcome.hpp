// The analysis layer's errors, carried by value: every answer is either a
// value or an error with the status a caller branches on and the message
// a person reads.  Nothing in the layer throws on purpose; only running
// out of memory can, and the C interface's barrier turns that into a
// status.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kalvo {

// The values of the C interface's status codes.
enum class Status : int {
  kOk = 0,
  kBadArgument = 1,  // an argument that makes no sense: the caller's to mend
  kNotFound = 2,     // a well-formed question the data have no answer to
  kFileError = 3,    // a file that does not open or holds no data
  kNoElements = 4,   // a question about isotopes before any elements file was read
  kOutOfMemory = 5,
  kInternal = 6,
  kOverBudget = 7,  // an answer past its budget (of rows): the question stops before it runs
};

struct Error {
  Status Code = Status::kInternal;
  std::string Message;
};

inline Error BadArgument(std::string message) { return {Status::kBadArgument, std::move(message)}; }
inline Error NotFound(std::string message) { return {Status::kNotFound, std::move(message)}; }
inline Error FileError(std::string message) { return {Status::kFileError, std::move(message)}; }

// A value or the error that took its place.
template <class T>
class Outcome {
 public:
  Outcome(T value) : State_(std::move(value)) {}
  Outcome(Error error) : State_(std::move(error)) {}

  bool Ok() const { return std::holds_alternative<T>(State_); }
  explicit operator bool() const { return Ok(); }
  T& Value() { return std::get<T>(State_); }
  const T& Value() const { return std::get<T>(State_); }
  T& operator*() { return Value(); }
  const T& operator*() const { return Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  const Error& Failure() const { return std::get<Error>(State_); }

 private:
  std::variant<T, Error> State_;
};

// For calls that answer nothing but success or an error.
struct Done {};

}  // namespace kalvo
