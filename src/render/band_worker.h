// BandWorker: one helper thread that draws a band of rows of a picture while the calling thread
// draws the rest, so that the two cores of a machine share a frame.
//
// The two bands never share a row, and each band visits the polygons in the same drawing order,
// so every pixel receives the same writes in the same order as when one thread draws all rows.
// The Boolean operations use a worker of their own the same way, for work that reads shared
// tables and writes lists only its job owns (a job may publish a list as it goes, with an atomic
// count of what is ready).
//
// Start hands the helper one job, Wait returns once that job is done. A job the helper has not
// taken up by the time Wait is called is run by the waiting thread itself, so a frame never
// waits for the scheduler. Only one thread drives a worker, and every Start is followed by a
// Wait before the next Start.
//
// Waking a sleeping thread costs tens of microseconds, as much as a band of a small picture. So
// a frame calls Wake as it begins, and for a short while after each job (or a Wake) the helper
// polls for the next one instead of sleeping; Wait polls for the job's end. Between frames both
// threads sleep: nothing polls for longer than HelperPollWindow after the last job.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A short pause for a thread polling what the other thread writes, easing the core for both.
void PollPause();

class BandWorker {
 public:
  // How long the helper polls for a next job before it sleeps.
  static constexpr std::chrono::microseconds HelperPollWindow{1000};

  BandWorker();
  ~BandWorker();
  BandWorker(const BandWorker&) = delete;
  BandWorker& operator=(const BandWorker&) = delete;

  // Gets the helper ready for a job that is coming soon; no Wait follows it.
  void Wake();
  // Runs job(context) on the helper thread.
  void Start(void (*job)(void*), void* context);
  // Returns when the job handed over by the last Start has finished.
  void Wait();

 private:
  enum JobState : int { NoJob, Posted, Running, Finished };

  void Run();
  // Takes the posted job if no thread has, and runs it; false when it was taken already.
  bool RunIfPosted();
  // Polls until State leaves Posted or the window ends; true when a job is posted.
  bool PollForJob(std::chrono::steady_clock::time_point until) const;

  std::mutex Lock;  // guards the sleeping: State changes that wake a thread are made holding it
  std::condition_variable Changed;
  void (*Job)(void*) = nullptr;
  void* Context = nullptr;
  std::atomic<int> State{NoJob};
  bool WakeAsked = false;
  bool Stopping = false;
  std::thread Helper;
};
