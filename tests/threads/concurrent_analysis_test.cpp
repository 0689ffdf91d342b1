// Many analysis contexts at once, each on a thread of its own: every
// question of the layer (reading files, settings, searches with their
// pictures, choices, checks, names) answers as it does alone.  Run under
// ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <cstdint>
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

namespace {

// A streamed answer of many targets, written by a context's own threads.
struct Written {
  std::string Text;
  std::size_t Pieces = 0;
  std::size_t StopAfter = SIZE_MAX;  // pieces taken before the writer stops
  std::thread::id Caller = std::this_thread::get_id();
  bool OnCaller = true;
};

int32_t KALVO_ANALYSIS_CALL Take(void* user, const char* text, size_t size) {
  auto* written = static_cast<Written*>(user);
  written->OnCaller = written->OnCaller && std::this_thread::get_id() == written->Caller;
  if (written->Pieces == written->StopAfter) return 1;
  ++written->Pieces;
  written->Text.append(text, size);
  return 0;
}

struct Streamed {
  int32_t Status = 0;
  Written Out;
};

Streamed Stream(KalvoAnalysis* context, int32_t threads, int32_t format, int32_t flags,
                std::size_t stopAfter = SIZE_MAX) {
  Streamed streamed;
  streamed.Out.StopAfter = stopAfter;
  EXPECT_EQ(KalvoAnalysisSetThreads(context, threads), KALVO_ANALYSIS_OK);
  // Every isotope of the file, tails and all: targets of very different
  // lengths, so that the threads finish out of order.
  streamed.Status = KalvoAnalysisWriteInterferences(context, nullptr, 0, "Ar,O,N,H,Cl,Ca,Na", nullptr, 0.01, 4000, 2,
                                                    nullptr, format, flags, Take, &streamed.Out);
  return streamed;
}

}  // namespace

TEST(ConcurrentCalls, ThreadsOfAContextWriteTheAnswerOneThreadWrites) {
  KalvoAnalysis* context = nullptr;
  ASSERT_EQ(KalvoAnalysisCreate(&context), KALVO_ANALYSIS_OK);
  const std::string data = KALVO_SOURCE_DATA_DIR;
  const char* json = nullptr;
  KalvoAnalysisSetDefaultInterferenceFile(context, (data + "/interfer.ils").c_str());
  ASSERT_EQ(KalvoAnalysisReadElements(context, (data + "/elements.els").c_str(), &json), KALVO_ANALYSIS_OK);
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_JSON, KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT,
                               KALVO_ANALYSIS_FORMAT_TABLE}) {
    SCOPED_TRACE(format);
    const Streamed alone = Stream(context, 1, format, 0);
    ASSERT_EQ(alone.Status, KALVO_ANALYSIS_OK) << KalvoAnalysisLastError(context);
    ASSERT_GT(alone.Out.Pieces, 200u);
    for (const int32_t threads : {2, 5, 0}) {
      const Streamed many = Stream(context, threads, format, KALVO_ANALYSIS_KEEP_ANSWER);
      EXPECT_EQ(many.Status, KALVO_ANALYSIS_OK);
      EXPECT_EQ(many.Out.Text, alone.Out.Text) << threads << " threads";
      EXPECT_TRUE(many.Out.OnCaller) << "the writer is called on the caller's thread alone";
    }
    // The kept answer is the whole one: its table is the one-thread table's.
    if (format == KALVO_ANALYSIS_FORMAT_CSV) {
      const char* table = nullptr;
      ASSERT_EQ(KalvoAnalysisTable(context, KALVO_ANALYSIS_FORMAT_CSV, &table), KALVO_ANALYSIS_OK);
      EXPECT_EQ(std::string(table), alone.Out.Text);
    }
    // A writer that stops part way stops the threads, and what it took is
    // the start of the answer.
    const Streamed stopped = Stream(context, 4, format, 0, 7);
    EXPECT_EQ(stopped.Status, KALVO_ANALYSIS_FILE_ERROR);
    EXPECT_EQ(stopped.Out.Pieces, 7u);
    EXPECT_EQ(alone.Out.Text.compare(0, stopped.Out.Text.size(), stopped.Out.Text), 0);
  }
  EXPECT_EQ(KalvoAnalysisSetThreads(context, -1), KALVO_ANALYSIS_BAD_ARGUMENT);
  KalvoAnalysisDestroy(context);
}
