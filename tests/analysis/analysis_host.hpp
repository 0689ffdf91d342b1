// A host of the analysis library's C interface for the tests: one context
// on the bundled data, and each answer parsed as JSON.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kalvo_analysis.h"

namespace kalvo_test {

using Json = nlohmann::json;

struct Answer {
  int32_t Status = -1;
  Json Document;      // null on failure
  std::string Error;  // the context's message
};

class AnalysisHost {
 public:
  // Reads the bundled elements and constants files, with the bundled
  // interference file as the default.
  AnalysisHost();
  ~AnalysisHost() { KalvoAnalysisDestroy(Context_); }
  AnalysisHost(const AnalysisHost&) = delete;
  AnalysisHost& operator=(const AnalysisHost&) = delete;

  KalvoAnalysis* Context() const { return Context_; }

  // Runs a call of the interface that hands out a document.
  template <class Call>
  Answer Ask(Call&& call) {
    const char* json = nullptr;
    Answer answer;
    answer.Status = call(Context_, &json);
    answer.Error = KalvoAnalysisLastError(Context_);
    if (json != nullptr) answer.Document = Json::parse(json);
    return answer;
  }

  // Interferences of targets with the default components and threshold.
  Answer Interferences(const std::vector<std::string>& targets, const char* components = nullptr,
                       double resolution = 0.0, double threshold = KALVO_ANALYSIS_DEFAULT_THRESHOLD);

 private:
  KalvoAnalysis* Context_ = nullptr;
};

// The rows of one target's answer.
const Json& Rows(const Answer& answer, std::size_t target = 0);
// The row of a formula, or null.
const Json* RowOf(const Answer& answer, const std::string& formula, std::size_t target = 0);

}  // namespace kalvo_test
