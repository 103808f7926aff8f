// BandWorker: one helper thread that draws a band of rows of a picture while the calling thread
// draws the rest, so that the two cores of a machine share a depth-buffered frame.
//
// The two bands never share a row, and each band visits the polygons in the same drawing order,
// so every pixel receives the same writes in the same order as when one thread draws all rows.
// The helper sleeps on a condition variable between jobs (no busy waiting); Start hands it one
// job, Wait returns once that job is done. A job the helper has not taken up by the time Wait is
// called (on a busy machine the helper may not be scheduled for a while) is run by the waiting
// thread itself, so a frame never waits for the scheduler. Only one thread drives a worker, and
// every Start is followed by a Wait before the next Start.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class BandWorker {
 public:
  BandWorker();
  ~BandWorker();
  BandWorker(const BandWorker&) = delete;
  BandWorker& operator=(const BandWorker&) = delete;

  // Runs job(context) on the helper thread.
  void Start(void (*job)(void*), void* context);
  // Returns when the job handed over by the last Start has finished.
  void Wait();

 private:
  void Run();
  // Runs the pending job with the lock released and marks it finished; called holding the lock.
  void RunPending(std::unique_lock<std::mutex>& hold);

  std::mutex Lock;
  std::condition_variable Changed;
  void (*Job)(void*) = nullptr;
  void* Context = nullptr;
  bool Pending = false;  // a job was handed over and is not finished
  bool Taken = false;    // a thread has begun running the pending job
  bool Stopping = false;
  std::thread Helper;
};
