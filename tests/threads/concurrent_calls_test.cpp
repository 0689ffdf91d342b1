// The calls the header lets overlap, made from several threads at once:
// reading into separate lists, the isotope queries on each thread's own
// list, the symbol functions and the record functions.  Every thread must
// get the answers one thread alone gets; under ThreadSanitizer any shared
// state that the calls touch unguarded is reported as a race.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kalvo.h"
#include "support/test_support.hpp"

namespace {

using kalvo_test::N;
using kalvo_test::PathText;

constexpr int kThreads = 8;
constexpr int kRounds = 20;

struct ListDeleter {
  void operator()(KalvoList* list) const { KalvoDeleteList(list); }
};
using List = std::unique_ptr<KalvoList, ListDeleter>;

// The answers of one pass, as text: exact numbers, names and symbols.
class Answers {
 public:
  void Add(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    Out_.append(text, end).push_back(' ');
  }
  void Add(long long value) { Out_.append(std::to_string(value)).push_back(' '); }
  void Add(const KalvoWideChar* text) { Out_.append(N(text)).push_back(' '); }
  void AddIsotope(const IsotopeRecord& record) {
    Add(static_cast<long long>(KalvoIsotopeSymbol(&record)));
    Add(KalvoIsotopeMass(&record));
    Add(KalvoIsotopeAbundance(&record));
    Add(KalvoIsotopeRSF(&record));
    Add(static_cast<long long>(KalvoIsotopeAbundanceFormat(&record)));
  }
  const std::string& Text() const { return Out_; }

 private:
  std::string Out_;
};

// Every isotope by nominal mass, then for each element of the table its
// symbol's round trip, its name, its isotopes and its main isotope.
void QueryEverything(KalvoList* list, Answers& answers) {
  IsotopeRecord record{};
  for (int mass = 0; mass < 300; ++mass) {
    for (int s = KalvoFirstMass(list, &record, mass); s != 0; s = KalvoNextMass(list, &record)) {
      answers.AddIsotope(record);
    }
  }
  const int count = KalvoNumberSymbols();
  for (int number = 0; number < count; ++number) {
    const KalvoSymbolCode table = KalvoNumberToSymbol(static_cast<uint16_t>(number));
    KalvoWideChar symbol[3] = {};
    KalvoSymbolToString(symbol, table);
    answers.Add(symbol);
    answers.Add(static_cast<long long>(KalvoSymbolToNumber(KalvoStringToSymbol(symbol))));
    answers.Add(KalvoNumberToName(static_cast<uint16_t>(number)));
    for (int s = KalvoFirstIsotope(list, &record, symbol); s != 0; s = KalvoNextIsotope(list, &record)) {
      answers.AddIsotope(record);
    }
    if (KalvoMainIsotope(list, &record, symbol) != 0) answers.AddIsotope(record);
  }
  KalvoWideChar version[16] = {};
  KALVO_GetVersion(version);
  answers.Add(version);
}

TEST(ConcurrentCalls, SeparateListsAndTheSymbolFunctionsGiveOneThreadsAnswers) {
  const kalvo_test::WString path = PathText(std::filesystem::path(KALVO_SOURCE_DATA_DIR) / "elements.els");

  Answers expected;
  {
    List alone(KalvoCreateList());
    ASSERT_EQ(KalvoReadElements(alone.get(), path.c_str()), 1);
    QueryEverything(alone.get(), expected);
  }
  ASSERT_GT(expected.Text().size(), 1000u);

  // Creating and deleting lists is the host's to serialise: done here on
  // this thread, before the threads start and after they end.
  std::vector<List> lists;
  for (int i = 0; i < kThreads; ++i) lists.emplace_back(KalvoCreateList());
  std::vector<int> readResults(kThreads, -1);
  std::vector<std::string> seen(kThreads);
  {
    // All threads wait at the gate, so that their calls overlap.
    std::latch gate(kThreads);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        gate.arrive_and_wait();
        readResults[i] = KalvoReadElements(lists[i].get(), path.c_str());
        for (int round = 0; round < kRounds; ++round) {
          Answers answers;
          QueryEverything(lists[i].get(), answers);
          if (answers.Text() != expected.Text()) {
            seen[i] = answers.Text();
            return;
          }
        }
      });
    }
  }
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(readResults[i], 1) << "thread " << i;
    EXPECT_EQ(seen[i], "") << "thread " << i << " got other answers";
  }
}

}  // namespace
