#include "analysis_host.hpp"

#include <stdexcept>

namespace kalvo_test {

AnalysisHost::AnalysisHost() {
  if (KalvoAnalysisCreate(&Context_) != KALVO_ANALYSIS_OK) throw std::runtime_error("no context");
  KalvoAnalysisSetDefaultInterferenceFile(Context_, KALVO_SOURCE_DATA_DIR "/interfer.ils");
  if (KalvoAnalysisReadConstants(Context_, KALVO_SOURCE_DATA_DIR "/constants.ini", nullptr) != KALVO_ANALYSIS_OK) {
    throw std::runtime_error(KalvoAnalysisLastError(Context_));
  }
  if (KalvoAnalysisReadElements(Context_, KALVO_SOURCE_DATA_DIR "/elements.els", nullptr) != KALVO_ANALYSIS_OK) {
    throw std::runtime_error(KalvoAnalysisLastError(Context_));
  }
}

Answer AnalysisHost::Interferences(const std::vector<std::string>& targets, const char* components, double resolution,
                                   double threshold) {
  std::vector<const char*> texts;
  for (const std::string& target : targets) texts.push_back(target.c_str());
  return Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisInterferences(context, texts.data(), texts.size(), components, nullptr, threshold, resolution,
                                      json);
  });
}

const Json& Rows(const Answer& answer, std::size_t target) {
  return answer.Document.at("targets").at(target).at("interferences");
}

const Json* RowOf(const Answer& answer, const std::string& formula, std::size_t target) {
  for (const Json& row : Rows(answer, target)) {
    if (row.at("formula") == formula) return &row;
  }
  return nullptr;
}

}  // namespace kalvo_test
