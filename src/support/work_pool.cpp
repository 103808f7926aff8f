/*
 * Spreads the items of one task over the calling thread and helper threads, each taking the next
 * index from a counter guarded by one mutex. Helpers sleep on Posted until a new Generation, the
 * caller sleeps on Finished until Running drops to 0, and the destructor sets Stopping and joins
 * every helper.
 */
#include "support/work_pool.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#if defined(__linux__)
#include <sched.h>
#endif

WorkPool::WorkPool(int32_t threads) {
  for (int32_t k = 1; k < threads; ++k) {
    try {
      Helpers.emplace_back([this] { Help(); });
    } catch (const std::exception&) {
      break;  // fewer helpers: the caller takes the items they would have
    }
  }
}

WorkPool::~WorkPool() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Stopping = true;
  }
  Posted.notify_all();
  for (std::thread& helper : Helpers) helper.join();
}

void WorkPool::TakeItems(std::unique_lock<std::mutex>& hold) {
  while (Next < Count) {
    const int32_t item = Next++;
    ++Running;
    // Task and Context are read while the lock is held, and the item then runs unlocked so that
    // workers overlap.
    void (*task)(void*, int32_t) = Task;
    void* context = Context;
    hold.unlock();
    task(context, item);
    hold.lock();
    if (--Running == 0 && Next == Count) Finished.notify_all();
  }
}

void WorkPool::Run(int32_t count, void (*task)(void*, int32_t), void* context) {
  if (count <= 0) return;
  if (Helpers.empty() || count == 1) {
    for (int32_t item = 0; item < count; ++item) task(context, item);
    return;
  }
  std::unique_lock<std::mutex> hold(Lock);
  Task = task, Context = context, Count = count, Next = 0, Running = 0;
  ++Generation;
  Posted.notify_all();
  TakeItems(hold);
  // The caller's TakeItems returns only once Next has reached Count, so Running == 0 here means
  // every item has finished.
  Finished.wait(hold, [this] { return Running == 0; });
  Count = 0;  // a helper waking late finds nothing to take
}

void WorkPool::Help() {
  std::unique_lock<std::mutex> hold(Lock);
  uint64_t seen = 0;
  for (;;) {
    Posted.wait(hold, [&] { return Stopping || Generation != seen; });
    if (Stopping) return;
    seen = Generation;
    TakeItems(hold);
  }
}

int32_t MachineThreads() {
  if (const char* forced = std::getenv("KELVANE_THREADS")) {
    const int n = std::atoi(forced);
    // An override is capped at 64, not MostThreads, and a value atoi reads as 0 or less is
    // ignored.
    if (n > 0) return std::min(n, 64);
  }
  int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
#if defined(__linux__)
  cpu_set_t allowed;
  // The affinity count replaces hardware_concurrency, which may be 0, and the clamp then gives for
  // example 4 for 8 allowed cores.
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
  return std::clamp(cores, 1, WorkPool::MostThreads);
}
