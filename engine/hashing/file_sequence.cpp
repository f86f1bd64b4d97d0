#include "engine/hashing/file_sequence.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "engine/hashing/progress.h"

namespace sw {

bool SequenceHasher::hashOneAfterTheOther(const NextRequest& next, const Done& done,
                                          const StopMark& stop, const FileProgress* progress) {
  while (!stop.stopped()) {
    std::optional<Request> request = next();
    if (!request) return true;
    std::optional<FileHash> hash =
        hashFile(request->path, request->algorithms, stop,
                 progress != nullptr ? *progress : FileProgress{}, resources_);
    if (!hash || stop.stopped()) return false;
    done(std::move(*hash));
  }
  return false;
}

// The files between the caller and the hashing threads. File k (counted from the start) has the
// slot k % kBatchWindow; the caller gives file k only once file k - kBatchWindow has been taken,
// so its slot is free then.
struct HashingPool::State {
  explicit State(const StopMark& s) : stop(s) {}

  struct Slot {
    SequenceHasher::Request request;
    bool done = false;
    std::optional<FileHash> hash;     // nullopt: the file's pass was stopped
    std::atomic<int64_t> counted{0};  // bytes of the file counted in chunks so far
  };

  // The body of a hashing thread: the first file given and not yet started, until quit.
  void hashFiles() {
    HashResources resources;
    resources.setHelperGate(&idle);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      idle.fetch_add(1, std::memory_order_relaxed);
      work.wait(lock, [this] { return quit || started < given; });
      idle.fetch_sub(1, std::memory_order_relaxed);
      if (quit) return;
      Slot& slot = slots[started++ % kBatchWindow];
      const SequenceHasher::Request request = std::move(slot.request);
      lock.unlock();
      const FileProgress progress{.counted = &slot.counted};
      std::optional<FileHash> hash =
          hashFile(request.path, request.algorithms, stop, progress, resources);
      lock.lock();
      slot.hash = std::move(hash);
      slot.done = true;
      finished.notify_one();
    }
  }

  const StopMark& stop;
  HashResources callerResources;  // for the files hashed on the caller's thread
  std::mutex mutex;
  std::condition_variable work;      // a file given, or quit: for the hashing threads
  std::condition_variable finished;  // a file done: for the caller
  // Counts of files since the start: given by the caller, started by a hashing thread, taken
  // by the caller. given and taken change on the caller's thread only.
  size_t given = 0, started = 0, taken = 0;
  bool quit = false;
  std::atomic<int32_t> idle{0};  // hashing threads waiting for a file
  std::array<Slot, kBatchWindow> slots;
};

HashingPool::HashingPool(const StopMark& stop, int threads)
    : state_(std::make_unique<State>(stop)) {
  state_->callerResources.setHelperGate(&state_->idle);
  for (int k = 0; k < threads; ++k) {
    try {
      threads_.emplace_back([this] { state_->hashFiles(); });
    } catch (const std::system_error&) {
      break;  // as many threads as the system gives
    }
  }
}

HashingPool::~HashingPool() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->quit = true;
  }
  state_->work.notify_all();
  for (std::thread& t : threads_) t.join();
}

size_t HashingPool::inHand() const {
  return state_->given - state_->taken;
}

bool HashingPool::give(const SequenceHasher::NextRequest& next) {
  State& s = *state_;
  if (inHand() > kBatchWindow / 2) return true;
  std::array<SequenceHasher::Request, kBatchWindow> requests;
  size_t n = 0;
  bool more = true;
  while (n < kBatchWindow - inHand()) {
    std::optional<SequenceHasher::Request> request = next();
    if (!request) {
      more = false;
      break;
    }
    requests[n++] = std::move(*request);
  }
  if (n == 0) return more;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (size_t k = 0; k < n; ++k)
      s.slots[s.given++ % kBatchWindow].request = std::move(requests[k]);
  }
  s.work.notify_all();
  return more;
}

std::optional<FileHash> HashingPool::take(const FileProgress* progress) {
  State& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  State::Slot& slot = s.slots[s.taken % kBatchWindow];
  std::optional<FileHash> hash;
  if (s.started == s.taken) {  // no thread has begun it
    ++s.started;
    const SequenceHasher::Request request = std::move(slot.request);
    lock.unlock();
    hash = hashFile(request.path, request.algorithms, s.stop,
                    progress != nullptr ? *progress : FileProgress{}, s.callerResources);
    lock.lock();
  } else {
    const auto done = [&slot] { return slot.done; };
    if (progress != nullptr && progress->figure != nullptr) {
      int64_t shown = 0;
      const auto show = [&] {
        const int64_t counted = slot.counted.load(std::memory_order_relaxed);
        if (counted == shown) return;
        shown = counted;
        setFigureUnlessStopped(s.stop, *progress->figure, percentOfFile(counted, progress->size));
      };
      while (!s.finished.wait_for(lock, std::chrono::milliseconds(kProgressTimerPeriod), done)) {
        show();
      }
      show();
    } else {
      s.finished.wait(lock, done);
    }
    hash = std::move(slot.hash);
  }
  slot.request = {};
  slot.hash.reset();
  slot.done = false;
  slot.counted.store(0, std::memory_order_relaxed);
  ++s.taken;
  return hash;
}

bool SequenceHasher::hashAll(const NextRequest& next, const Done& done, const StopMark& stop,
                             const FileProgress* progress) {
  if (threads_ <= 1) return hashOneAfterTheOther(next, done, stop, progress);
  HashingPool pool(stop, threads_);
  bool ended = false;
  for (;;) {
    if (!ended && !stop.stopped()) ended = !pool.give(next);
    if (pool.inHand() == 0) return ended && !stop.stopped();
    std::optional<FileHash> hash = pool.take(progress);
    if (!hash || stop.stopped()) return false;
    done(std::move(*hash));
  }
}

}  // namespace sw
