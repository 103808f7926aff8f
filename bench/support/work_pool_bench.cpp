// What a WorkPool run costs beyond its work: items of a fixed amount of arithmetic run on pools
// of one thread (inline on the caller) and of the machine's threads. Pinned to two cores, the
// two-thread wall time over half the one-thread time is the price of waking the helper; pinned
// to one core, the machine's pool is the inline one.
//
//   BM_Run/items/work/threads   threads 0: MachineThreads(), else that many
#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/work_pool.h"

namespace {

// About work microseconds of dependent arithmetic.
uint64_t Spin(int64_t work, uint64_t seed) {
  uint64_t x = seed | 1;
  for (int64_t k = 0; k < work * 300; ++k) x = x * 6364136223846793005ull + 1442695040888963407ull;
  return x;
}

void BM_Run(benchmark::State& state) {
  const int32_t items = static_cast<int32_t>(state.range(0));
  const int64_t work = state.range(1);
  const int32_t threads = state.range(2) == 0 ? MachineThreads() : static_cast<int32_t>(state.range(2));
  WorkPool pool(threads);
  uint64_t results[64] = {};
  auto task = [&](int32_t item) { results[item] = Spin(work, static_cast<uint64_t>(item)); };
  for (auto _ : state) {
    pool.Run(items, task);
    benchmark::DoNotOptimize(results);
  }
  state.counters["threads"] = pool.Threads();
}

BENCHMARK(BM_Run)
    ->ArgsProduct({{2, 8}, {10, 1000}, {1, 0}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
