// Hashing a list two files at a time: the same results in the same order as one file at a time,
// a bounded number of results held, and an end as soon as the batch is stopped or refused.
#include "engine/hashing/file_batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/faulty_files.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using A = DigestAlgorithm;

struct Item {
  Text path;
  DigestSet algorithms;
};

// A batch over items that records what it was given and checks, for every item a hashing thread
// asks for, that it lies within the window of the items taken so far.
class RecordingBatch : public FileBatch {
 public:
  explicit RecordingBatch(std::vector<Item> items) : items_(std::move(items)) {}

  size_t count() const override { return items_.size(); }
  const Text& path(size_t i) const override {
    // The item handed over last may not have reached take yet.
    if (i >= started_.load() + 1 + kBatchWindow) aheadOfWindow_ = true;
    return items_[i].path;
  }
  DigestSet algorithms(size_t i) const override { return items_[i].algorithms; }
  bool take(size_t i, const FileHash& hash) override {
    ++started_;
    order.push_back(i);
    results.push_back(hash);
    return !onTake || onTake(i);
  }

  bool aheadOfWindow() const { return aheadOfWindow_; }

  std::vector<size_t> order;
  std::vector<FileHash> results;
  std::function<bool(size_t)> onTake;  // what take answers; true when not set

 private:
  std::vector<Item> items_;
  std::atomic<size_t> started_{0};  // the takes begun so far
  mutable std::atomic<bool> aheadOfWindow_{false};
};

class FileBatchTest : public testing::Test {
 protected:
  // Files of many sizes, a missing one, one that cannot be opened and one whose reading fails
  // midway, hashed with one digest or with several.
  std::vector<Item> mixedItems() {
    const DigestSet sets[] = {{A::kSha256}, {A::kMd5, A::kCrc32}, {A::kSha512}};
    const size_t sizes[] = {0, 1, 9, 4096, 300000, kChunkSize + 12345, 70000, 2};
    std::vector<Item> items;
    for (size_t k = 0; k < std::size(sizes); ++k) {
      const Text path = dir.write(std::to_string(k) + ".bin",
                                  test::patternBytes(sizes[k], static_cast<uint32_t>(k)));
      items.push_back({path, sets[k % 3]});
    }
    items.insert(items.begin() + 3, {dir.text("missing"), sets[0]});
    items.insert(items.begin() + 5, {faults.refused, sets[1]});
    items.insert(items.begin() + 7, {faults.failing, sets[2]});
    return items;
  }

  test::TempDir dir;
  test::FaultyFiles faults{dir.write("locked", "123456789"),
                           dir.write("bad-sector", test::patternBytes(2 * kChunkSize, 99))};
};

void expectSameHash(const FileHash& got, const FileHash& want) {
  EXPECT_EQ(got.readError, want.readError);
  EXPECT_EQ(got.head, want.head);
  EXPECT_EQ(got.values, want.values);
}

TEST_F(FileBatchTest, GivesWhatOneFileAtATimeGivesInListOrder) {
  const std::vector<Item> items = mixedItems();
  std::vector<FileHash> want;
  {
    HashResources resources;
    StopMark never;
    for (const Item& item : items)
      want.push_back(*hashFile(item.path, item.algorithms, never, {}, resources));
  }
  ASSERT_EQ(want[3].readError, 2u);   // missing
  ASSERT_EQ(want[5].readError, 13u);  // refused
  ASSERT_EQ(want[7].readError, 5u);   // failing midway
  for (int threads : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    RecordingBatch batch(items);
    StopMark stop;
    EXPECT_TRUE(hashBatch(batch, stop, threads));
    std::vector<size_t> inOrder(items.size());
    for (size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
    EXPECT_EQ(batch.order, inOrder);
    ASSERT_EQ(batch.results.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(std::to_string(i) + ". item");
      expectSameHash(batch.results[i], want[i]);
    }
    EXPECT_FALSE(batch.aheadOfWindow());
  }
  RecordingBatch one({items[1]});
  StopMark stop;
  EXPECT_TRUE(hashBatch(one, stop));
  ASSERT_EQ(one.results.size(), 1u);
  expectSameHash(one.results[0], want[1]);

  // A pool that has no thread hashes each file on the caller's thread as it is taken.
  ParallelHasher noThreads(0);
  size_t given = 0;
  std::vector<FileHash> got;
  EXPECT_TRUE(noThreads.hashAll(
      [&]() -> std::optional<SequenceHasher::Request> {
        if (given == items.size()) return std::nullopt;
        const Item& item = items[given++];
        return SequenceHasher::Request{item.path, item.algorithms};
      },
      [&](FileHash&& hash) { got.push_back(std::move(hash)); }, stop));
  ASSERT_EQ(got.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(std::to_string(i) + ". item, no thread");
    expectSameHash(got[i], want[i]);
  }
}

// A long list of small files while the caller is slow: the hashing never runs further ahead
// than the window.
TEST_F(FileBatchTest, HoldsAtMostAWindowOfResults) {
  std::vector<Item> items;
  const Text path = dir.write("small", "123456789");
  for (int k = 0; k < 200; ++k) items.push_back({path, {A::kCrc32}});
  RecordingBatch batch(items);
  batch.onTake = [](size_t i) {
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
  };
  StopMark stop;
  EXPECT_TRUE(hashBatch(batch, stop));
  EXPECT_EQ(batch.results.size(), items.size());
  EXPECT_FALSE(batch.aheadOfWindow());
}

// A stop, before the batch or while an item is taken, and a take that refuses: nothing is taken
// after it, and the batch says it did not finish.
TEST_F(FileBatchTest, StopOrRefusalEndsTheBatch) {
  const std::vector<Item> items = mixedItems();
  for (int threads : {1, 2}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    {
      RecordingBatch batch(items);
      StopMark stop;
      stop.stop();
      EXPECT_FALSE(hashBatch(batch, stop, threads));
      EXPECT_TRUE(batch.order.empty());
    }
    for (bool refuse : {false, true}) {
      RecordingBatch batch(items);
      StopMark stop;
      batch.onTake = [&](size_t i) {
        if (i < 4) return true;
        if (refuse) return false;
        stop.stop();
        return true;
      };
      EXPECT_FALSE(hashBatch(batch, stop, threads));
      EXPECT_EQ(batch.order, (std::vector<size_t>{0, 1, 2, 3, 4})) << "refuse " << refuse;
    }
  }
}

}  // namespace
}  // namespace sw
