// The pool runs every item of a run exactly once, returns only when all have finished, runs
// them on the caller alone when it has one thread, and really runs them at once when it has more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "support/work_pool.h"

namespace {

// Runs of every size on pools of every size: each item once, all finished when Run returns.
TEST(WorkPool, EveryItemRunsOnceBeforeRunReturns) {
  for (int32_t threads = 1; threads <= WorkPool::MostThreads + 1; ++threads) {
    WorkPool pool(threads);
    ASSERT_EQ(pool.Threads(), threads);
    for (int32_t items : {0, 1, 2, 3, 7, 64}) {
      for (int32_t round = 0; round < 50; ++round) {
        std::vector<int32_t> runs(static_cast<size_t>(items), 0);
        auto task = [&](int32_t item) { ++runs[static_cast<size_t>(item)]; };
        pool.Run(items, task);
        for (int32_t item = 0; item < items; ++item)
          ASSERT_EQ(runs[static_cast<size_t>(item)], 1) << threads << " threads, item " << item << " of " << items;
      }
    }
  }
}

// RunInParts cuts a range into one part per thread (at most mostParts, at most one per
// position), consecutive and about equal, covering each position once; without a pool, or
// with an empty range, the one part is the whole range.
TEST(WorkPool, RunInPartsCoversTheRangeOnceInEqualParts) {
  struct Case {
    int32_t threads, first, last, mostParts, parts;
  };
  const Case cases[] = {{1, 1, 100, 8, 1}, {2, 1, 100, 8, 2}, {3, 5, 105, 8, 3}, {4, 0, 2, 8, 3},
                        {4, 7, 7, 8, 1},   {4, 10, 9, 8, 1},  {4, 1, 1000, 2, 2}, {0, 1, 50, 8, 1}};
  for (const Case& c : cases) {
    std::unique_ptr<WorkPool> pool = c.threads > 0 ? std::make_unique<WorkPool>(c.threads) : nullptr;
    std::vector<std::pair<int32_t, int32_t>> parts(static_cast<size_t>(c.parts) + 1, {0, -1});
    const int32_t count = RunInParts(pool.get(), c.first, c.last, c.mostParts, [&](int32_t part, int32_t first, int32_t last) {
      parts[static_cast<size_t>(part)] = {first, last};
    });
    ASSERT_EQ(count, c.parts) << c.threads << " threads, " << c.first << ".." << c.last;
    int32_t next = c.first;
    const int32_t size = c.last - c.first + 1;
    for (int32_t k = 0; k < count; ++k) {
      const auto [first, last] = parts[static_cast<size_t>(k)];
      EXPECT_EQ(first, next) << "part " << k;
      if (size > 0) {
        EXPECT_LE(std::abs((last - first + 1) - size / count), 1) << "part " << k;
      }
      next = last + 1;
    }
    EXPECT_EQ(next, std::max(c.last, c.first - 1) + 1);
  }
}

// With one thread there is no helper: every item runs on the caller, in order.
TEST(WorkPool, OneThreadRunsItemsInOrderOnTheCaller) {
  WorkPool pool(1);
  std::vector<int32_t> order;
  bool elsewhere = false;
  const std::thread::id caller = std::this_thread::get_id();
  auto task = [&](int32_t item) {
    order.push_back(item);
    elsewhere |= std::this_thread::get_id() != caller;
  };
  pool.Run(5, task);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(elsewhere);
}

// Two items that each wait for the other to have started can only both finish when two
// threads run them at once; the wait gives up after a while so that a fault fails the test.
TEST(WorkPool, TwoThreadsRunTwoItemsAtOnce) {
  WorkPool pool(2);
  std::mutex lock;
  std::condition_variable changed;
  int32_t started = 0;
  std::atomic<int32_t> met{0};
  auto task = [&](int32_t) {
    std::unique_lock<std::mutex> hold(lock);
    ++started;
    changed.notify_all();
    if (changed.wait_for(hold, std::chrono::seconds(20), [&] { return started == 2; })) ++met;
  };
  pool.Run(2, task);
  EXPECT_EQ(met.load(), 2);
}

// The thread count comes from KELVANE_THREADS when it is set to a positive number, else from
// the cores the process may run on, at most MostThreads.
TEST(WorkPool, MachineThreadsFollowsTheOverrideAndTheAffinity) {
  const char* kept = std::getenv("KELVANE_THREADS");
  const std::string keptValue = kept != nullptr ? kept : "";
  setenv("KELVANE_THREADS", "3", 1);
  EXPECT_EQ(MachineThreads(), 3);
  setenv("KELVANE_THREADS", "1", 1);
  EXPECT_EQ(MachineThreads(), 1);
  setenv("KELVANE_THREADS", "0", 1);  // not a count: ignored
  const int32_t machine = MachineThreads();
  EXPECT_GE(machine, 1);
  EXPECT_LE(machine, WorkPool::MostThreads);
#if defined(__linux__)
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(MachineThreads(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
#endif
  if (kept != nullptr)
    setenv("KELVANE_THREADS", keptValue.c_str(), 1);
  else
    unsetenv("KELVANE_THREADS");
}

}  // namespace
