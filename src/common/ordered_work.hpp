// Work items made on several threads and taken in their order on the
// calling thread: an answer of many independent parts (the targets of a
// long table) made in parallel and written as if it were made one part
// after another, byte for byte.  The threads are started by the call and
// joined before it returns; the caller's `take` alone sees the results,
// always on the caller's thread, so whatever it writes to needs no lock.
// Built without threads (the WebAssembly target), every item is made on
// the calling thread, as it is when one thread (or none) is asked for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#if !defined(__wasi__)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace kalvo {

// The most threads a call starts, whatever it is asked for.
inline constexpr unsigned kMostWorkThreads = 64;

// Makes `make(index, state)` for every index below `count` and hands each
// result, in the order of the indices, to `take(result)`, until `take`
// returns false.  `State` is a worker's own room, default-constructed once
// a thread and handed to each of its items (buffers kept from item to
// item); `make` must touch nothing another item changes.  With more than
// one thread, at most two results a thread wait to be taken, so memory
// stays that of a few items whatever `count` is.  Returns whether every
// result was taken.
template <class State, class Result, class Make, class Take>
bool TakeInOrder(std::size_t count, unsigned threads, Make make, Take take) {
  threads = static_cast<unsigned>(std::min<std::size_t>(std::min(threads, kMostWorkThreads), count));
#if !defined(__wasi__)
  if (threads > 1) {
    const std::size_t ahead = static_cast<std::size_t>(threads) + 1;
    std::vector<std::optional<Result>> waiting(ahead);
    std::mutex mutex;
    std::condition_variable made;  // a result waits to be taken
    std::condition_variable room;  // a result was taken, or the work stops
    std::size_t claimed = 0;       // the next index a worker takes up
    std::size_t taken = 0;         // the next index handed to `take`
    bool stopped = false;
    const auto work = [&] {
      State state;
      std::unique_lock lock(mutex);
      for (;;) {
        room.wait(lock, [&] { return stopped || claimed >= count || claimed < taken + ahead; });
        if (stopped || claimed >= count) return;
        const std::size_t index = claimed++;
        lock.unlock();
        Result result = make(index, state);
        lock.lock();
        waiting[index % ahead].emplace(std::move(result));
        made.notify_all();
      }
    };
    bool whole = true;
    {
      std::vector<std::jthread> workers;
      workers.reserve(threads);
      for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);
      for (; taken < count;) {
        std::optional<Result> next;
        {
          std::unique_lock lock(mutex);
          made.wait(lock, [&] { return waiting[taken % ahead].has_value(); });
          next.swap(waiting[taken % ahead]);
          ++taken;
        }
        room.notify_all();
        if (!take(std::move(*next))) {
          whole = false;
          break;
        }
      }
      {
        const std::lock_guard lock(mutex);
        stopped = true;
      }
      room.notify_all();
    }  // the workers joined
    return whole;
  }
#endif
  State state;
  for (std::size_t index = 0; index < count; ++index) {
    if (!take(make(index, state))) return false;
  }
  return true;
}

}  // namespace kalvo
