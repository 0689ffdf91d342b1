// Many analysis contexts at once, each on a thread of its own: every
// question of the layer (reading files, settings, searches with their
// pictures, choices, checks, names) answers as it does alone.  Run under
// ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "kalvo_analysis.h"

namespace {

// Every answer of one round of questions, in order, as the texts handed out.
std::vector<std::string> Round() {
  std::vector<std::string> answers;
  KalvoAnalysis* context = nullptr;
  if (KalvoAnalysisCreate(&context) != KALVO_ANALYSIS_OK) return {"no context"};
  const std::string data = KALVO_SOURCE_DATA_DIR;
  // `text` is read here, after the call that fills it.
  const auto keep = [&](int32_t status, const char* const& text) {
    answers.push_back(std::to_string(status) + ":" + (text != nullptr ? text : KalvoAnalysisLastError(context)));
  };
  const char* json = nullptr;
  KalvoAnalysisSetDefaultInterferenceFile(context, (data + "/interfer.ils").c_str());
  keep(KalvoAnalysisReadElements(context, (data + "/elements.els").c_str(), &json), json);
  const char* const targets[] = {"56Fe", "Se", "75As", "239.05"};
  keep(KalvoAnalysisInterferences(context, targets, 4, "Ar,O,N,H,C,Cl", nullptr, 0.01, 3000, &json), json);
  const char* svg = nullptr;
  keep(KalvoAnalysisPicture(context, &svg), svg);
  keep(KalvoAnalysisChoose(context, "Ti", nullptr, "Ca:1000,Cl", "oxide=0.02", nullptr, 0.01, 4000, &json), json);
  keep(KalvoAnalysisPicture(context, &svg), svg);
  keep(KalvoAnalysisChoose(context, "Ti", nullptr, "Ca:1e308", nullptr, nullptr, 0.01, 300, &json), json);
  keep(KalvoAnalysisCheckFile(context, (data + "/elements.els").c_str(), KALVO_ANALYSIS_FILE_GUESS, &json), json);
  keep(KalvoAnalysisCheckFile(context, data.c_str(), KALVO_ANALYSIS_FILE_GUESS, &json), json);
  keep(KalvoAnalysisIsotopes(context, "iron", &json), json);
  keep(KalvoAnalysisNominalMass(context, "40.5", &json), json);
  KalvoAnalysisDestroy(context);
  return answers;
}

TEST(ConcurrentCalls, ManyAnalysisContextsAtOnceAnswerAsOneAlone) {
  const std::vector<std::string> alone = Round();
  ASSERT_EQ(alone.size(), 10u);
  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  std::vector<std::vector<std::string>> answers(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) answers[t] = Round();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<std::string>& answer : answers) EXPECT_EQ(answer, alone);
}

}  // namespace
