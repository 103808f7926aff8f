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
  }
  Changed.notify_all();
}

void BandWorker::Wait() {
  std::unique_lock<std::mutex> hold(Lock);
  Changed.wait(hold, [this] { return !Pending; });
}

void BandWorker::Run() {
  std::unique_lock<std::mutex> hold(Lock);
  for (;;) {
    Changed.wait(hold, [this] { return Pending || Stopping; });
    if (Stopping) return;
    void (*job)(void*) = Job;
    void* context = Context;
    hold.unlock();
    job(context);
    hold.lock();
    Pending = false;
    Changed.notify_all();
  }
}
