#include "worker/worker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "worker/worker_threads.h"

namespace sw {

struct WorkerControl::Run {
  std::shared_ptr<StopMark> stop = std::make_shared<StopMark>();
  // Read by the window thread without a lock (running()); the mutex only pairs the condition
  // variable with it for waiting.
  std::atomic<bool> finished{false};
  std::mutex mutex;
  std::condition_variable ended;

  void markFinished() {
    std::lock_guard<std::mutex> lock(mutex);
    finished.store(true);
    ended.notify_all();
  }
  bool isFinished() const { return finished.load(); }
  bool waitFinished(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex);
    return ended.wait_for(lock, limit, [this] { return isFinished(); });
  }
  void waitFinished() {
    std::unique_lock<std::mutex> lock(mutex);
    ended.wait(lock, [this] { return isFinished(); });
  }
};

WorkerControl::WorkerControl(std::shared_ptr<VerifyJob> job, WindowFactory windowFor)
    : job_(std::move(job)), windowFor_(std::move(windowFor)) {}

// Borrowed: an owner-less pointer to the caller's job.
WorkerControl::WorkerControl(VerifyJob& job, WindowFactory windowFor)
    : WorkerControl(std::shared_ptr<VerifyJob>(std::shared_ptr<void>(), &job),
                    std::move(windowFor)) {}

WorkerControl::~WorkerControl() {
  if (!last_) return;
  stopWorker();
  (void)waitForEnd(kWorkerEndWait);  // past that the worker is left to itself (worker_threads.h)
}

bool WorkerControl::startWorker(std::vector<Text> fileList) {
  return startRun([list = std::move(fileList)](VerifyJob& job, WindowOps& window,
                                               const StopMark& stop) mutable {
    job.fileList = std::move(list);
    job.fileListUtf8.clear();
    runVerifyJob(job, window, stop);
  });
}

bool WorkerControl::startWorker(std::vector<NamedPath> files) {
  return startRun(
      [files = std::move(files)](VerifyJob& job, WindowOps& window, const StopMark& stop) mutable {
        job.fileList.clear();
        job.fileListUtf8.clear();
        for (NamedPath& file : files) {
          job.fileList.push_back(std::move(file.path));
          job.fileListUtf8.push_back(std::move(file.utf8));
        }
        runVerifyJob(job, window, stop);
      });
}

bool WorkerControl::startRun(RunBody body) {
  auto run = std::make_shared<Run>();
  std::unique_ptr<WindowOps> window = windowFor_(run->stop);
  auto thread = [run, previous = last_, job = job_, body = std::move(body),
                 window = std::shared_ptr<WindowOps>(std::move(window))]() mutable {
    // The previous worker, stopped or finished, is at most one block or operation from its end.
    if (previous) previous->waitFinished();
    previous.reset();
    body(*job, *window, *run->stop);
    body = nullptr;  // what it holds goes before the run counts as finished
    window.reset();
    job.reset();
    run->markFinished();
  };
  if (!startWorkerThread(std::move(thread))) return false;  // the previous run stays the last
  last_ = std::move(run);
  return true;
}

void WorkerControl::stopWorker() {
  if (last_) last_->stop->stop();
}

bool WorkerControl::running() const {
  return last_ && !last_->stop->stopped() && !last_->isFinished();
}

bool WorkerControl::stopped() const {
  return last_ && last_->stop->stopped();
}

bool WorkerControl::waitForEnd(std::chrono::milliseconds limit) {
  return !last_ || last_->waitFinished(limit);
}

}  // namespace sw
