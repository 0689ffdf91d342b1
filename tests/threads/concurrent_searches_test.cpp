// Interference searches configured by value, each on its own element list,
// from several threads at once, as separate analysis contexts run them.
// Every thread must get the answers one thread alone gets; under
// ThreadSanitizer any process-wide state that reading or searching
// touches unguarded is reported as a race.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "elements/element_list.hpp"
#include "interference/interference_search.hpp"
#include "support/test_support.hpp"

namespace {

constexpr int kThreads = 6;

// Everything a pass of searches hands out, as text.
std::string SearchPass() {
  const std::filesystem::path data(KALVO_SOURCE_DATA_DIR);
  kalvo::ElementList list;
  if (list.ReadElements(kalvo_test::PathText(data / "elements.els").c_str()) != 1) return "unread";
  kalvo::InterferenceSetup setup;
  setup.InterferencePath = kalvo_test::PathText(data / "interfer.ils");
  for (const char* entry : {"Ar", "O", "N", "H", "C"}) {
    setup.Entries.push_back(kalvo::ParseComponentEntry(kalvo_test::W(entry)));
  }
  std::string answers;
  for (int mass = 20; mass <= 92; mass += 6) {
    for (const kalvo::InterferenceItem& item : kalvo::SearchInterferences(setup, list, mass, 0.01).Items) {
      answers += kalvo_test::N(item.Formula) + " " + std::to_string(std::bit_cast<std::uint64_t>(item.Mass)) + " " +
                 std::to_string(std::bit_cast<std::uint64_t>(item.Abundance)) + "\n";
    }
  }
  return answers;
}

}  // namespace

TEST(ConcurrentCalls, SearchesConfiguredByValueOnSeparateLists) {
  const std::string alone = SearchPass();
  ASSERT_NE(alone.find("O16Ar40"), std::string::npos);
  std::vector<std::string> answers(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      answers[static_cast<std::size_t>(t)] = SearchPass();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& answer : answers) EXPECT_EQ(answer, alone);
}
