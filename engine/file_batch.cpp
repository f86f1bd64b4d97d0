#include "engine/file_batch.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace sw {
namespace {

std::optional<FileHash> hashItem(FileBatch& batch, size_t i, const StopMark& stop,
                                 HashResources& resources) {
  return hashFile(batch.path(i), batch.algorithms(i), stop, {}, resources);
}

// One thread: hash an item, hand it over, and so on.
bool hashInTurn(FileBatch& batch, const StopMark& stop) {
  HashResources resources;
  for (size_t i = 0; i < batch.count(); ++i) {
    const std::optional<FileHash> hash = hashItem(batch, i, stop, resources);
    if (!hash || stop.stopped() || !batch.take(i, *hash)) return false;
  }
  return true;
}

// The items between the hashing threads and the caller. Item i has the slot i % kBatchWindow; a
// thread starts item i only once item i - kBatchWindow has been handed over, so a slot is free
// when its item is done.
class Shared {
 public:
  Shared(FileBatch& batch, const StopMark& stop) : batch_(batch), stop_(stop) {}

  // The body of a hashing thread: the next item not yet started, while there is one within the
  // window, until the batch ends.
  void hashItems() {
    HashResources resources;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock,
                    [this] { return quit_ || next_ >= count_ || next_ < handed_ + kBatchWindow; });
      if (quit_ || next_ >= count_) return;
      const size_t i = next_++;
      lock.unlock();
      std::optional<FileHash> hash = hashItem(batch_, i, stop_, resources);
      lock.lock();
      Slot& slot = slots_[i % kBatchWindow];
      slot.hash = std::move(hash);
      slot.done = true;
      changed_.notify_all();
    }
  }

  // On the caller's thread: each item in order, as soon as it is done.
  bool handOver() {
    for (size_t i = 0; i < count_; ++i) {
      std::optional<FileHash> hash;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        Slot& slot = slots_[i % kBatchWindow];
        changed_.wait(lock, [&slot] { return slot.done; });
        hash = std::move(slot.hash);
        slot = Slot{};
        ++handed_;
      }
      changed_.notify_all();
      if (!hash || stop_.stopped() || !batch_.take(i, *hash)) return false;
    }
    return true;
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
    bool done = false;
    std::optional<FileHash> hash;  // nullopt: the item's pass was stopped
  };

  FileBatch& batch_;
  const StopMark& stop_;
  const size_t count_ = batch_.count();
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t next_ = 0;    // the first item no thread has started
  size_t handed_ = 0;  // the items handed over (or being handed over) to the caller
  bool quit_ = false;
  std::array<Slot, kBatchWindow> slots_;
};

}  // namespace

bool hashBatch(FileBatch& batch, const StopMark& stop, int threads) {
  if (threads <= 1 || batch.count() <= 1) return hashInTurn(batch, stop);
  Shared shared(batch, stop);
  std::vector<std::thread> hashing;
  for (int k = 0; k < threads; ++k) {
    try {
      hashing.emplace_back([&shared] { shared.hashItems(); });
    } catch (const std::system_error&) {
      break;  // as many threads as the system gives
    }
  }
  if (hashing.empty()) return hashInTurn(batch, stop);
  const bool complete = shared.handOver();
  shared.quit();
  for (std::thread& t : hashing) t.join();
  return complete;
}

}  // namespace sw
