// Verifying one checksum list on a thread of its own, for a window that shows the results as
// they come.
//
// The worker reads the list, checks its entries (engine/lists/list_check.h) and queues each result;
// it never waits for its window. Each time results are queued while none were waiting, and once
// at the end, it calls notify, which only tells the window to come and take them (for a Win32
// window: a posted message). The window takes the queued results on its own thread.
//
// Stopping is cooperative: stop() marks the run stopped and returns at once; the worker unwinds
// at its next block. A window that goes away calls silence(): from its return on, notify is
// never called again, so the worker never reaches a window that is gone. The thread is one of
// the process's counted workers (worker/worker_threads.h).
//
// All members are called from one thread (the window's); notify runs on the worker's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/sys_error.h"
#include "base/text.h"
#include "engine/hashing/digests.h"
#include "engine/lists/list_check.h"
#include "platform/named_path.h"

namespace sw {

// One entry's result, as the window shows it.
struct CheckedEntry {
  size_t index = 0;            // among the list's entries, from 0
  Text name;                   // as the list writes it, in the code page
  std::u16string unicodeName;  // the same with every character kept
  DigestAlgorithm algorithm = DigestAlgorithm::kMd5;
  CheckResult result = CheckResult::kMatch;
  SysError reason = 0;  // why an unreadable entry is so (failureReason)
  Bytes listed;         // the value the list gives
  Bytes computed;       // for a mismatch, the file's value by the same algorithm
  uint64_t size = 0;    // the file's size, for a match or a mismatch
  NamedPath path;       // the path the entry's name leads to (platform/list_paths.h)
};

// How a check ended.
struct ListCheckEnd {
  // Not 0: the list itself could not be read (to its end); the entries before were checked.
  SysError readError = 0;
  ListCheck check;  // the counts, the lines that are no checksum lines, stopped or not
};

// What the worker has queued since the last take.
struct ListCheckNews {
  std::vector<CheckedEntry> entries;  // in list order
  std::optional<ListCheckEnd> end;    // given once, with the last entries
};

class ListWorker {
 public:
  using Notify = std::function<void()>;
  // What the worker's thread and this object share (list_worker.cpp).
  struct Shared;

  // Starts checking the list at listPath (platform/named_path.h) and returns at once; null when no
  // thread could be started.
  static std::unique_ptr<ListWorker> start(NamedPath listPath, Notify notify);

  // Silences and stops the run; never waits for it. A worker that has not yet ended finishes
  // unwinding on its own, with what it shares with this object.
  ~ListWorker();
  ListWorker(const ListWorker&) = delete;
  ListWorker& operator=(const ListWorker&) = delete;

  // Marks the run stopped; returns at once.
  void stop();
  // Stops the run, and from its return on notify is never called again.
  void silence();

  // The results queued since the last take, and the end once it has come.
  ListCheckNews take();

  // The percentage of the list's bytes read so far.
  int32_t progress() const;
  // True once the worker has ended, stopped or not.
  bool finished() const;
  // Waits at most limit for the worker to end; true when it has.
  bool waitForEnd(std::chrono::milliseconds limit);

 private:
  explicit ListWorker(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace sw
