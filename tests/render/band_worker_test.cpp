// The band worker runs every job handed to it exactly once, whichever thread ends up running it
// (the helper, or the waiting caller when the helper has not taken the job up yet), and its
// helper sleeps once jobs stop coming.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>
#include <vector>

#include "render/band_worker.h"

namespace {

struct Tally {
  std::vector<int32_t> runs;
  int32_t job = 0;
};

void CountRun(void* context) {
  Tally& t = *static_cast<Tally*>(context);
  ++t.runs[static_cast<size_t>(t.job)];
}

TEST(BandWorker, EveryJobRunsOnceBeforeWaitReturns) {
  BandWorker worker;
  Tally tally;
  constexpr int32_t Jobs = 2000;
  tally.runs.assign(Jobs, 0);
  for (int32_t k = 0; k < Jobs; ++k) {
    tally.job = k;
    worker.Start(CountRun, &tally);
    if (k % 3 == 0) {  // sometimes the caller has work of its own first
      volatile int32_t spin = 0;
      for (int32_t i = 0; i < 1000; ++i) spin = spin + i;
    }
    worker.Wait();
    ASSERT_EQ(tally.runs[static_cast<size_t>(k)], 1) << "job " << k;
  }
}

// Wakes come before some jobs, as a frame's do, and between others; a worker destroyed just
// after a wake still stops.
TEST(BandWorker, WakesChangeNoJobsCount) {
  Tally tally;
  constexpr int32_t Jobs = 500;
  tally.runs.assign(Jobs, 0);
  {
    BandWorker worker;
    for (int32_t k = 0; k < Jobs; ++k) {
      if (k % 2 == 0) worker.Wake();
      tally.job = k;
      worker.Start(CountRun, &tally);
      if (k % 5 == 0) worker.Wake();
      worker.Wait();
      ASSERT_EQ(tally.runs[static_cast<size_t>(k)], 1) << "job " << k;
    }
    worker.Wake();
  }
  for (int32_t k = 0; k < Jobs; ++k) EXPECT_EQ(tally.runs[static_cast<size_t>(k)], 1) << "job " << k;
}

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// After its last job (or a wake with no job) the helper polls only briefly, then sleeps: over a
// quiet fifth of a second the process uses a small fraction of it, where a helper that kept
// polling would use all of it.
TEST(BandWorker, HelperSleepsWhenNoJobComes) {
  BandWorker worker;
  Tally tally;
  tally.runs.assign(1, 0);
  worker.Start(CountRun, &tally);
  worker.Wait();
  worker.Wake();
  const double before = ProcessSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(ProcessSeconds() - before, 0.05);
}

}  // namespace
