// The band worker runs every job handed to it exactly once, whichever thread ends up running it
// (the helper, or the waiting caller when the helper has not taken the job up yet).
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
