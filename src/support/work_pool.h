// WorkPool: the one way Kelvane shares work between the cores of the machine.
//
// A pool owns Threads() - 1 helper threads; the thread that calls Run is the last worker. Run
// hands out the items 0..count - 1 of one task through a single counter: every worker takes the
// next item until none is left, so a worker that starts late or runs slowly simply takes fewer.
// Run returns once every item has finished; the items must not share what they write.
//
// With one thread (one core, or parallel work turned off) a pool has no helper at all and Run
// calls the task for each item in order on the caller. Helpers sleep on a condition variable
// between runs and nothing ever spins: a helper that wakes late finds the items taken, and the
// caller, once out of items, sleeps until the items still running are done.
//
// Only one thread calls Run at a time, and a task does not call Run of its own pool.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class WorkPool {
 public:
  // Most threads a pool sized from the machine uses.
  static constexpr int32_t MostThreads = 4;

  // A pool of `threads` threads in all, the caller's included (at least 1); 1 starts none.
  // When a helper cannot be started the pool makes do with those it has.
  explicit WorkPool(int32_t threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  int32_t Threads() const { return static_cast<int32_t>(Helpers.size()) + 1; }

  // Runs task(context, item) for every item 0..count - 1 and returns when all have finished.
  void Run(int32_t count, void (*task)(void*, int32_t), void* context);

  // Run for a callable f(item).
  template <class F>
  void Run(int32_t count, F& f) {
    Run(count, [](void* c, int32_t item) { (*static_cast<F*>(c))(item); }, &f);
  }

 private:
  void Help();
  // Takes and runs items of the current run until none is left. Called holding hold, which it
  // releases while an item runs.
  void TakeItems(std::unique_lock<std::mutex>& hold);

  std::mutex Lock;  // guards everything below
  std::condition_variable Posted;    // a run began, or the pool is stopping
  std::condition_variable Finished;  // the last running item of a run finished
  void (*Task)(void*, int32_t) = nullptr;
  void* Context = nullptr;
  int32_t Count = 0;        // items of the current run
  int32_t Next = 0;         // the next item to hand out
  int32_t Running = 0;      // items handed out and not yet finished
  uint64_t Generation = 0;  // runs posted so far: a helper takes part in each run once
  bool Stopping = false;
  std::vector<std::thread> Helpers;
};

// Cuts positions first..last into parts of about the same size, one per thread of pool but at
// most mostParts (one part when there is no pool or nothing to cut), runs
// f(part, partFirst, partLast) for each of them through the pool and returns how many parts.
template <class F>
int32_t RunInParts(WorkPool* pool, int32_t first, int32_t last, int32_t mostParts, F&& f) {
  const int64_t span = static_cast<int64_t>(last) - first + 1;
  const int32_t parts =
      pool != nullptr && span > 1 ? static_cast<int32_t>(std::min<int64_t>({pool->Threads(), mostParts, span})) : 1;
  auto part = [&](int32_t k) {
    f(k, static_cast<int32_t>(first + span * k / parts), static_cast<int32_t>(first + span * (k + 1) / parts - 1));
  };
  if (parts > 1) {
    pool->Run(parts, part);
  } else {
    part(0);
  }
  return parts;
}

// How many threads a pool may use here: the cores this process may run on (its affinity, so a
// process pinned to one core gets 1), at most WorkPool::MostThreads. The environment variable
// KELVANE_THREADS, when set to a positive number, overrides it (1 turns parallel work off).
int32_t MachineThreads();
