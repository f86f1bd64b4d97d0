// Starting and stopping the worker thread that runs the job loop, or another run on the same
// VerifyJob and window (writing a checksum list of the last run).
//
// Stopping is cooperative: stopWorker marks the current run stopped and returns at once; the
// window then refuses the run's operations and holds its progress bars, and the worker unwinds
// at its next block or operation, writing no progress figure, releasing what it holds. No
// thread is ever killed. A new run's thread first waits for the previous worker to finish
// unwinding, so runs never overlap in the VerifyJob, while the caller (the window thread) never
// waits for a worker. The threads are the process's counted workers (worker/worker_threads.h).
//
// All members are called from one thread (the window thread).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/hashing/stop_mark.h"
#include "engine/report/verify_job.h"
#include "engine/report/window_ops.h"

namespace sw {

class WorkerControl {
 public:
  // Makes the window operations of one run; they must refuse everything once stop is set.
  using WindowFactory =
      std::function<std::unique_ptr<WindowOps>(std::shared_ptr<const StopMark> stop)>;

  // The body of one run, on its worker thread, with the run's window and stop mark.
  using RunBody = std::function<void(VerifyJob& job, WindowOps& window, const StopMark& stop)>;

  // Each run shares job with the control, so a worker that outlives the control keeps it.
  WorkerControl(std::shared_ptr<VerifyJob> job, WindowFactory windowFor);
  // Borrows job, which must outlive every worker started (see the destructor).
  WorkerControl(VerifyJob& job, WindowFactory windowFor);
  // Stops the last run and gives its worker kWorkerEndWait to end (worker/worker_threads.h);
  // one that has not ended by then is left running.
  ~WorkerControl();
  WorkerControl(const WorkerControl&) = delete;
  WorkerControl& operator=(const WorkerControl&) = delete;

  // Starts a run over fileList on a thread of its own and returns at once; false when the
  // thread could not be created (no run then takes place).
  bool startWorker(std::vector<Text> fileList);
  // The same over paths in both forms: the report shows their texts, their files are opened by
  // their UTF-8 forms (VerifyJob::fileListUtf8).
  bool startWorker(std::vector<NamedPath> files);
  // Starts body as a run, as startWorker starts the job loop.
  bool startRun(RunBody body);

  // Marks the last run stopped; returns at once. Nothing happens when no run is going on.
  void stopWorker();

  // True while the last run started has neither finished nor been stopped.
  bool running() const;

  // True once the last run started has been stopped, whether or not its worker has unwound.
  bool stopped() const;

  // Waits at most limit for the last worker to end; true when it has.
  bool waitForEnd(std::chrono::milliseconds limit);

 private:
  struct Run;
  std::shared_ptr<VerifyJob> job_;
  WindowFactory windowFor_;
  std::shared_ptr<Run> last_;
};

}  // namespace sw
