#include "render/band_worker.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longest a Wait polls for the helper's job to end before it sleeps: longer than any band of a
// picture takes, so that a frame does not pay for a wake-up at its end.
constexpr std::chrono::milliseconds WaitPollWindow{50};

}  // namespace

void PollPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

BandWorker::BandWorker() : Helper([this] { Run(); }) {}

BandWorker::~BandWorker() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Stopping = true;
  }
  Changed.notify_all();
  Helper.join();
}

void BandWorker::Wake() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    WakeAsked = true;
  }
  Changed.notify_all();
}

void BandWorker::Start(void (*job)(void*), void* context) {
  Job = job;
  Context = context;
  {
    std::lock_guard<std::mutex> hold(Lock);
    State.store(Posted, std::memory_order_release);
  }
  Changed.notify_all();
}

bool BandWorker::RunIfPosted() {
  int posted = Posted;
  if (!State.compare_exchange_strong(posted, Running, std::memory_order_acq_rel)) return false;
  Job(Context);
  return true;
}

bool BandWorker::PollForJob(Clock::time_point until) const {
  for (int k = 0;; ++k) {
    if (State.load(std::memory_order_acquire) == Posted) return true;
    // Reading the clock costs more than a poll: look at it every few dozen.
    if (k % 32 == 31 && Clock::now() >= until) return false;
    PollPause();
  }
}

void BandWorker::Wait() {
  if (RunIfPosted()) {
    State.store(NoJob, std::memory_order_relaxed);
    return;
  }
  const Clock::time_point until = Clock::now() + WaitPollWindow;
  for (int k = 0; State.load(std::memory_order_acquire) != Finished; ++k) {
    if (k % 32 == 31 && Clock::now() >= until) {
      std::unique_lock<std::mutex> hold(Lock);
      Changed.wait(hold, [this] { return State.load(std::memory_order_acquire) == Finished; });
      break;
    }
    PollPause();
  }
  State.store(NoJob, std::memory_order_relaxed);
}

void BandWorker::Run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(Lock);
      Changed.wait(hold, [this] { return State.load(std::memory_order_acquire) == Posted || WakeAsked || Stopping; });
      if (Stopping) return;
      WakeAsked = false;
    }
    // Awake: take jobs as they come until none has come for a while.
    while (PollForJob(Clock::now() + HelperPollWindow)) {
      if (!RunIfPosted()) continue;  // the waiting caller took it
      {
        std::lock_guard<std::mutex> hold(Lock);
        State.store(Finished, std::memory_order_release);
      }
      Changed.notify_all();
    }
  }
}
