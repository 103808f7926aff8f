#include "render/band_worker.h"

BandWorker::BandWorker() : Helper([this] { Run(); }) {}

BandWorker::~BandWorker() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Stopping = true;
  }
  Changed.notify_all();
  Helper.join();
}

void BandWorker::Start(void (*job)(void*), void* context) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Job = job;
    Context = context;
    Pending = true;
    Taken = false;
  }
  Changed.notify_all();
}

void BandWorker::RunPending(std::unique_lock<std::mutex>& hold) {
  Taken = true;
  void (*job)(void*) = Job;
  void* context = Context;
  hold.unlock();
  job(context);
  hold.lock();
  Pending = false;
}

void BandWorker::Wait() {
  std::unique_lock<std::mutex> hold(Lock);
  if (Pending && !Taken) {
    RunPending(hold);
    return;
  }
  Changed.wait(hold, [this] { return !Pending; });
}

void BandWorker::Run() {
  std::unique_lock<std::mutex> hold(Lock);
  for (;;) {
    Changed.wait(hold, [this] { return (Pending && !Taken) || Stopping; });
    if (Stopping) return;
    RunPending(hold);
    Changed.notify_all();
  }
}
