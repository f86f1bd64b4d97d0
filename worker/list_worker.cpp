#include "worker/list_worker.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/hashing/file_sequence.h"
#include "engine/hashing/stop_mark.h"
#include "platform/file_info.h"
#include "platform/list_paths.h"
#include "worker/worker_threads.h"

namespace sw {

struct ListWorker::Shared {
  StopMark stop;
  std::atomic<int32_t> progress{0};
  std::mutex mutex;  // guards everything below
  std::condition_variable ended;
  Notify notify;  // empty once silenced
  bool notifyPending = false;
  std::vector<CheckedEntry> queued;
  std::optional<ListCheckEnd> end;
  bool finished = false;

  // Tells the window, unless it has been told already and has not yet taken. Mutex held: so
  // silence() can never return while a call to notify is under way.
  void tell() {
    if (notifyPending || !notify) return;
    notifyPending = true;
    notify();
  }
};

namespace {

class QueueSink final : public CheckSink {
 public:
  QueueSink(ListWorker::Shared& shared, const NamedPath& listPath)
      : shared_(shared), listPath_(listPath) {}

  void entryChecked(size_t index, const ChecksumEntry& entry, const WrittenName& name,
                    const EntryResult& result) override {
    CheckedEntry checked;
    checked.index = index;
    checked.name = name.inCodePage();
    checked.unicodeName = name.inUtf16();
    checked.algorithm = entry.algorithm;
    checked.result = result.result;
    checked.reason = result.reason;
    checked.listed = entry.digest;
    checked.computed = result.computed;
    checked.path = pathFromListName(listPath_, entry.name, name.utf8);
    // The size of a file that was read, for the speed the window shows.
    if (result.result == CheckResult::kMatch || result.result == CheckResult::kMismatch) {
      const std::optional<FileInfo> info = lookUpPath(checked.path);
      if (info) checked.size = static_cast<uint64_t>(info->size);
    }
    std::lock_guard<std::mutex> lock(shared_.mutex);
    shared_.queued.push_back(std::move(checked));
    shared_.tell();
  }

 private:
  ListWorker::Shared& shared_;
  const NamedPath& listPath_;
};

void runCheck(ListWorker::Shared& shared, const NamedPath& listPath) {
  ListCheckEnd end;
  {
    ListFileSource file;
    end.readError = file.open(listPath);
    if (end.readError == 0) {
      SequenceHasher hasher;  // two files at a time, as the console checks lists
      QueueSink sink(shared, listPath);
      end.check = checkList(listPath, file, hasher, sink, shared.stop, &shared.progress);
      end.readError = end.check.readError;
    }
  }  // what the check held is released before the end is told
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.end = std::move(end);
  shared.finished = true;
  shared.tell();
  shared.ended.notify_all();
}

}  // namespace

ListWorker::ListWorker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

std::unique_ptr<ListWorker> ListWorker::start(NamedPath listPath, Notify notify) {
  auto shared = std::make_shared<Shared>();
  shared->notify = std::move(notify);
  // The thread keeps what it shares with us alive until it ends.
  if (!startWorkerThread([shared, path = std::move(listPath)] { runCheck(*shared, path); })) {
    return nullptr;
  }
  return std::unique_ptr<ListWorker>(new ListWorker(std::move(shared)));
}

ListWorker::~ListWorker() {
  silence();
}

void ListWorker::stop() {
  shared_->stop.stop();
}

void ListWorker::silence() {
  stop();
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->notify = nullptr;
}

ListCheckNews ListWorker::take() {
  ListCheckNews news;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  news.entries.swap(shared_->queued);
  news.end = std::move(shared_->end);
  shared_->end.reset();
  shared_->notifyPending = false;
  return news;
}

int32_t ListWorker::progress() const {
  return shared_->progress.load(std::memory_order_relaxed);
}

bool ListWorker::finished() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->finished;
}

bool ListWorker::waitForEnd(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  return shared_->ended.wait_for(lock, limit, [this] { return shared_->finished; });
}

}  // namespace sw
