#include "worker/list_worker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/list_paths.h"
#include "tests/test_support.h"
#include "worker/worker_threads.h"

namespace sw {
namespace {

using namespace std::chrono_literals;

// A window's side of a list worker: counts the notifications, can hold the worker inside one,
// and takes what was queued as a window would.
class WorkerListCheckTest : public testing::Test {
 protected:
  std::unique_ptr<ListWorker> start(const Text& listPath) {
    return ListWorker::start(NamedPath{listPath, {}}, [this] {
      std::unique_lock<std::mutex> lock(mutex);
      ++notified;
      changed.notify_all();
      changed.wait(lock, [this] { return !holdInNotify; });
    });
  }
  void waitForNotifications(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return notified >= n; }));
  }
  void releaseLater() {
    releaser = std::thread([this] {
      std::this_thread::sleep_for(100ms);
      std::lock_guard<std::mutex> lock(mutex);
      holdInNotify = false;
      changed.notify_all();
    });
  }
  int notifications() {
    std::lock_guard<std::mutex> lock(mutex);
    return notified;
  }
  void TearDown() override {
    if (releaser.joinable()) releaser.join();
  }
  // A small file, then many entries of a larger one, so that a check goes on for a while.
  Text longList(size_t entries) {
    dir.write("small.bin", "s");
    dir.write("big.bin", std::string(8u << 20, 'b'));
    std::string list = "small.bin 00000000\n";
    for (size_t i = 0; i < entries; ++i) list += "big.bin 00000000\n";
    return dir.write("long.sfv", list);
  }

  test::TempDir dir;
  std::mutex mutex;
  std::condition_variable changed;
  int notified = 0;
  bool holdInNotify = false;
  std::thread releaser;
};

TEST_F(WorkerListCheckTest, QueuesTheResultsInListOrderAndTellsTheEnd) {
  dir.write("a.txt", "abc");
  dir.write("b.txt", "abd");
  const Text list =
      dir.write("SHA1SUMS", test::digestText(DigestAlgorithm::kSha1, "abc") + "  a.txt\n" +
                                "junk\n" + test::digestText(DigestAlgorithm::kSha1, "abc") +
                                "  b.txt\n" + "CRC32 (c.txt) = 352441c2\n");
  const std::unique_ptr<ListWorker> worker = start(list);
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(worker->waitForEnd(10s));
  EXPECT_TRUE(worker->finished());
  EXPECT_EQ(notifications(), 1) << "told once while nothing was taken";

  ListCheckNews news = worker->take();
  ASSERT_EQ(news.entries.size(), 3u);
  const struct {
    const char* name;
    DigestAlgorithm algorithm;
    CheckResult result;
  } kWant[] = {{"a.txt", DigestAlgorithm::kSha1, CheckResult::kMatch},
               {"b.txt", DigestAlgorithm::kSha1, CheckResult::kMismatch},
               {"c.txt", DigestAlgorithm::kCrc32, CheckResult::kMissing}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(news.entries[i].index, i);
    EXPECT_EQ(news.entries[i].name, kWant[i].name);
    EXPECT_EQ(news.entries[i].algorithm, kWant[i].algorithm) << i;
    EXPECT_EQ(news.entries[i].result, kWant[i].result) << i;
  }
  ASSERT_TRUE(news.end);
  EXPECT_EQ(news.end->readError, 0u);
  EXPECT_EQ(news.end->check.counts.total(), 3u);
  EXPECT_EQ(news.end->check.otherLines, 1u);
  EXPECT_FALSE(news.end->check.stopped);
  EXPECT_EQ(worker->progress(), 100);

  // Taken once: nothing is given twice.
  news = worker->take();
  EXPECT_TRUE(news.entries.empty());
  EXPECT_FALSE(news.end);
}

TEST_F(WorkerListCheckTest, AListThatCannotBeReadEndsWithItsReason) {
  const std::unique_ptr<ListWorker> worker = start(dir.text("NOSUMS"));
  ASSERT_TRUE(worker->waitForEnd(10s));
  const ListCheckNews news = worker->take();
  EXPECT_TRUE(news.entries.empty());
  ASSERT_TRUE(news.end);
  EXPECT_TRUE(isMissingFileError(news.end->readError)) << news.end->readError;
}

// Stopped and silenced while it is inside a notification, the worker finishes that one, then
// hands over no further result and never calls again, not even for its end.
TEST_F(WorkerListCheckTest, StopAndSilenceEndTheWorkerWithoutAFurtherCall) {
  holdInNotify = true;
  const std::unique_ptr<ListWorker> worker = start(longList(50));
  waitForNotifications(1);
  worker->stop();  // returns at once, the notification still under way
  releaseLater();
  worker->silence();  // returns once the notification under way has returned
  ASSERT_TRUE(worker->waitForEnd(10s));
  EXPECT_EQ(notifications(), 1);
  const ListCheckNews news = worker->take();
  EXPECT_EQ(news.entries.size(), 1u) << "the worker went on after the stop";
  ASSERT_TRUE(news.end);
  EXPECT_TRUE(news.end->check.stopped);
}

// The thread counts among the process's workers until it has ended, also when its object went
// first.
TEST_F(WorkerListCheckTest, CountedUntilItsThreadEnds) {
  ASSERT_TRUE(waitForWorkers(10s)) << "a worker of an earlier test is still running";
  holdInNotify = true;
  std::unique_ptr<ListWorker> worker = start(longList(50));
  waitForNotifications(1);
  EXPECT_EQ(runningWorkers(), 1);
  releaseLater();
  worker.reset();  // returns once the notification under way has returned
  ASSERT_TRUE(waitForWorkers(10s));
  EXPECT_EQ(runningWorkers(), 0);
}

}  // namespace
}  // namespace sw
