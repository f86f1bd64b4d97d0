#include "engine/file_batch.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sw {

bool SerialHasher::hashAll(const NextRequest& next, const Done& done, const StopMark& stop) {
  while (!stop.stopped()) {
    std::optional<Request> request = next();
    if (!request) return true;
    std::optional<FileHash> hash =
        hashFile(request->path, request->algorithms, stop, {}, resources_);
    if (!hash || stop.stopped()) return false;
    done(std::move(*hash));
  }
  return false;
}

namespace {

// The files between the caller and the hashing threads. File k (counted from the start of the
// sequence) has the slot k % kBatchWindow; the caller gives out file k only once file
// k - kBatchWindow has been handed back, so its slot is free then.
class Window {
 public:
  explicit Window(const StopMark& stop) : stop_(stop) {}

  // The body of a hashing thread: the first file given out and not yet started, until quit.
  void hashFiles() {
    HashResources resources;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return quit_ || started_ < given_; });
      if (quit_) return;
      Slot& slot = slots_[started_++ % kBatchWindow];
      const SequenceHasher::Request request = std::move(slot.request);
      lock.unlock();
      std::optional<FileHash> hash =
          hashFile(request.path, request.algorithms, stop_, {}, resources);
      lock.lock();
      slot.hash = std::move(hash);
      slot.done = true;
      changed_.notify_all();
    }
  }

  // On the caller's thread: gives out files while there is room, and hands back each in order
  // as soon as it is done.
  bool run(const SequenceHasher::NextRequest& next, const SequenceHasher::Done& done) {
    bool ended = false;
    for (;;) {
      while (!ended && given_ - handed_ < kBatchWindow && !stop_.stopped()) {
        std::optional<SequenceHasher::Request> request = next();
        if (!request) {
          ended = true;
          break;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[given_++ % kBatchWindow].request = std::move(*request);
        changed_.notify_all();
      }
      if (given_ == handed_) return ended && !stop_.stopped();
      std::optional<FileHash> hash;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        Slot& slot = slots_[handed_ % kBatchWindow];
        changed_.wait(lock, [&slot] { return slot.done; });
        hash = std::move(slot.hash);
        slot = Slot{};
        ++handed_;
      }
      if (!hash || stop_.stopped()) return false;
      done(std::move(*hash));
    }
  }

  void quit() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
  }

 private:
  struct Slot {
    SequenceHasher::Request request;
    bool done = false;
    std::optional<FileHash> hash;  // nullopt: the file's pass was stopped
  };

  const StopMark& stop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Counts of files since the start: given out by the caller, started by a hashing thread,
  // handed back to the caller. given_ and handed_ change on the caller's thread only.
  size_t given_ = 0, started_ = 0, handed_ = 0;
  bool quit_ = false;
  std::array<Slot, kBatchWindow> slots_;
};

}  // namespace

bool ParallelHasher::hashAll(const NextRequest& next, const Done& done, const StopMark& stop) {
  Window window(stop);
  std::vector<std::thread> hashing;
  for (int k = 0; k < threads_; ++k) {
    try {
      hashing.emplace_back([&window] { window.hashFiles(); });
    } catch (const std::system_error&) {
      break;  // as many threads as the system gives
    }
  }
  if (hashing.empty()) {
    HashResources resources;
    return SerialHasher(resources).hashAll(next, done, stop);
  }
  const bool complete = window.run(next, done);
  window.quit();
  for (std::thread& t : hashing) t.join();
  return complete;
}

bool hashBatch(FileBatch& batch, const StopMark& stop, int threads) {
  size_t given = 0, taken = 0;
  bool refused = false;
  const auto next = [&]() -> std::optional<SequenceHasher::Request> {
    if (refused || given >= batch.count()) return std::nullopt;
    const size_t i = given++;
    return SequenceHasher::Request{batch.path(i), batch.algorithms(i)};
  };
  const auto done = [&](FileHash&& hash) {
    if (!refused && !batch.take(taken++, hash)) refused = true;
  };
  bool complete = false;
  if (threads <= 1 || batch.count() <= 1) {
    HashResources resources;
    complete = SerialHasher(resources).hashAll(next, done, stop);
  } else {
    complete = ParallelHasher(threads).hashAll(next, done, stop);
  }
  return complete && !refused;
}

}  // namespace sw
