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
#  include <chrono>
#  include <condition_variable>
#  include <exception>
#  include <mutex>
#  include <thread>
#endif

namespace kalvo {

// The most threads a call starts, whatever it is asked for.
inline constexpr unsigned kMostWorkThreads = 64;

// Makes `make(index, state)` for every index below `count` and hands each
// result, in the order of the indices, to `take(result)`, until `take`
// returns false.  `State` is a worker's own room, default-constructed once
// a thread and handed to each of its items (buffers kept from item to
// item); `make` must touch nothing another item changes.  With more than
// one thread, at most one result a thread (and one more) waits to be
// taken, so memory stays that of a few items whatever `count` is.  Returns
// whether every result was taken; what `make` throws on a worker is thrown
// here, after the workers are joined.
template <class State, class Result, class Make, class Take>
bool TakeInOrder(std::size_t count, unsigned threads, Make make, Take take) {
  threads = static_cast<unsigned>(std::min<std::size_t>(std::min(threads, kMostWorkThreads), count));
#if !defined(__wasi__)
  if (threads > 1) {
    const std::size_t ahead = static_cast<std::size_t>(threads) + 1;
    std::vector<std::optional<Result>> waiting(ahead);  // result i at i % ahead
    std::mutex mutex;
    std::condition_variable made;  // a result waits to be taken, or an item failed
    std::condition_variable room;  // a result was taken, or the work stops
    std::size_t claimed = 0;       // the next index a worker takes up
    std::size_t taken = 0;         // the next index handed to `take`
    bool stopped = false;
    std::optional<std::size_t> failed;  // the item whose making threw
    std::exception_ptr failure;
    // Waits go through timed waits, checked again at each wake: those take
    // nothing of the C++ runtime newer than its threads (an untimed wait
    // is a newer symbol of libstdc++).
    const auto await = [](std::condition_variable& change, std::unique_lock<std::mutex>& lock, const auto& done) {
      while (!done()) change.wait_for(lock, std::chrono::seconds(1));
    };
    const auto work = [&] {
      State state;
      std::unique_lock lock(mutex);
      for (;;) {
        await(room, lock, [&] { return stopped || claimed >= count || claimed < taken + ahead; });
        if (stopped || claimed >= count) return;
        const std::size_t index = claimed++;
        lock.unlock();
        std::optional<Result> result;
#  if defined(__cpp_exceptions)
        try {
          result.emplace(make(index, state));
        } catch (...) {
          lock.lock();
          if (!failed || index < *failed) {
            failed = index;
            failure = std::current_exception();
          }
          made.notify_all();
          return;
        }
#  else
        result.emplace(make(index, state));
#  endif
        lock.lock();
        waiting[index % ahead] = std::move(result);
        made.notify_all();
      }
    };
    enum class End { kWhole, kStopped, kFailed } end = End::kWhole;
    {
      std::vector<std::thread> workers;
      // However this block is left, the workers stop and are joined first.
      struct Joined {
        std::vector<std::thread>& Workers;
        std::mutex& Mutex;
        std::condition_variable& Room;
        bool& Stopped;
        ~Joined() {
          {
            const std::lock_guard lock(Mutex);
            Stopped = true;
          }
          Room.notify_all();
          for (std::thread& worker : Workers) {
            if (worker.joinable()) worker.join();
          }
        }
      } joined{workers, mutex, room, stopped};
      workers.reserve(threads);
      for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);
      while (end == End::kWhole && taken < count) {
        std::optional<Result> next;
        {
          std::unique_lock lock(mutex);
          await(made, lock, [&] { return waiting[taken % ahead].has_value() || failed == taken; });
          if (failed == taken) {
            end = End::kFailed;
            break;
          }
          next.swap(waiting[taken % ahead]);
          ++taken;
        }
        room.notify_all();
        if (!take(std::move(*next))) end = End::kStopped;
      }
    }
#  if defined(__cpp_exceptions)
    // What a worker could not make fails the call, as it would on one thread.
    if (end == End::kFailed) std::rethrow_exception(failure);
#  endif
    return end == End::kWhole;
  }
#endif
  State state;
  for (std::size_t index = 0; index < count; ++index) {
    if (!take(make(index, state))) return false;
  }
  return true;
}

}  // namespace kalvo
