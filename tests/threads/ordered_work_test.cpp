// Work made on several threads and taken in order: the results come in the
// order of their items whatever order the threads finish them in, a taker
// that stops stops the workers, and what an item throws reaches the
// caller.  Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/ordered_work.hpp"

namespace {

struct Room {
  int Items = 0;  // made by this worker
};

// Item i, made after a pause that makes later items finish first.
std::string Slowly(std::size_t i, Room& room) {
  ++room.Items;
  std::this_thread::sleep_for(std::chrono::microseconds((7 - i % 7) * 50));
  return std::to_string(i);
}

}  // namespace

TEST(ConcurrentCalls, WorkOnThreadsIsTakenInTheOrderOfItsItems) {
  constexpr std::size_t kItems = 200;
  for (const unsigned threads : {0u, 1u, 3u, 8u, 500u}) {
    SCOPED_TRACE(threads);
    std::vector<std::string> taken;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    const bool whole = kalvo::TakeInOrder<Room, std::string>(kItems, threads, Slowly, [&](std::string result) {
      onCaller = onCaller && std::this_thread::get_id() == caller;
      taken.push_back(std::move(result));
      return true;
    });
    EXPECT_TRUE(whole);
    EXPECT_TRUE(onCaller);
    ASSERT_EQ(taken.size(), kItems);
    for (std::size_t i = 0; i < kItems; ++i) EXPECT_EQ(taken[i], std::to_string(i));
  }
  // No items: nothing made, nothing taken.
  const bool none = kalvo::TakeInOrder<Room, std::string>(0, 4, Slowly, [](std::string) { return false; });
  EXPECT_TRUE(none);
}

TEST(ConcurrentCalls, WorkOnThreadsStopsWithItsTakerAndPassesOnWhatAnItemThrows) {
  std::size_t taken = 0;
  const bool whole = kalvo::TakeInOrder<Room, std::string>(10000, 4, Slowly, [&](std::string) { return ++taken < 5; });
  EXPECT_FALSE(whole);
  EXPECT_EQ(taken, 5u);

  const auto failing = [](std::size_t i, Room& room) {
    if (i == 37) throw std::runtime_error("item 37");
    return Slowly(i, room);
  };
  std::size_t before = 0;
  try {
    kalvo::TakeInOrder<Room, std::string>(1000, 4, failing, [&](std::string) { return ++before > 0; });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "item 37");
  }
  EXPECT_EQ(before, 37u) << "every item before the one that threw is taken";
}
