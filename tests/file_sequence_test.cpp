// Hashing a sequence of files one at a time or two at a time: the same results in the same order
// as one file at a time, a bounded number of results held, and an end as soon as it is stopped.
#include "engine/hashing/file_sequence.h"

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

// Hashes items through a SequenceHasher of threads, recording the hashes in the order handed
// over and checking, for every item given out, that it lies within the window of the items
// handed over so far. onTake, when set, is called with each item's index as it is handed over.
struct RecordingSequence {
  explicit RecordingSequence(std::vector<Item> items) : items_(std::move(items)) {}

  bool hashAll(const StopMark& stop, int threads = kBatchThreads) {
    size_t given = 0;
    return SequenceHasher(threads).hashAll(
        [&]() -> std::optional<SequenceHasher::Request> {
          if (given == items_.size()) return std::nullopt;
          // The item handed over last may not have reached done yet.
          if (given >= order.size() + 1 + kBatchWindow) aheadOfWindow = true;
          const Item& item = items_[given++];
          return SequenceHasher::Request{{item.path, {}}, item.algorithms};
        },
        [&](FileHash&& hash) {
          const size_t i = order.size();
          order.push_back(i);
          results.push_back(std::move(hash));
          if (onTake) onTake(i);
        },
        stop);
  }

  std::vector<size_t> order;
  std::vector<FileHash> results;
  std::function<void(size_t)> onTake;
  bool aheadOfWindow = false;

 private:
  std::vector<Item> items_;
};

class FileSequenceTest : public testing::Test {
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

TEST_F(FileSequenceTest, GivesWhatOneFileAtATimeGivesInListOrder) {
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
    RecordingSequence sequence(items);
    StopMark stop;
    EXPECT_TRUE(sequence.hashAll(stop, threads));
    ASSERT_EQ(sequence.results.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(std::to_string(i) + ". item");
      expectSameHash(sequence.results[i], want[i]);
    }
    EXPECT_FALSE(sequence.aheadOfWindow);
  }
  RecordingSequence one({items[1]});
  StopMark stop;
  EXPECT_TRUE(one.hashAll(stop));
  ASSERT_EQ(one.results.size(), 1u);
  expectSameHash(one.results[0], want[1]);

  // A pool that has no thread hashes each file on the caller's thread as it is taken.
  HashingPool noThreads(stop, 0);
  size_t given = 0;
  std::vector<FileHash> got;
  EXPECT_FALSE(noThreads.give([&]() -> std::optional<SequenceHasher::Request> {
    if (given == items.size()) return std::nullopt;
    const Item& item = items[given++];
    return SequenceHasher::Request{{item.path, {}}, item.algorithms};
  }));
  while (noThreads.inHand() > 0) got.push_back(noThreads.take().value());
  ASSERT_EQ(got.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(std::to_string(i) + ". item, no thread");
    expectSameHash(got[i], want[i]);
  }
}

// A long list of small files while the caller is slow: the hashing never runs further ahead
// than the window.
TEST_F(FileSequenceTest, HoldsAtMostAWindowOfResults) {
  std::vector<Item> items;
  const Text path = dir.write("small", "123456789");
  for (int k = 0; k < 200; ++k) items.push_back({path, {A::kCrc32}});
  RecordingSequence sequence(items);
  sequence.onTake = [](size_t i) {
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  StopMark stop;
  EXPECT_TRUE(sequence.hashAll(stop));
  EXPECT_EQ(sequence.results.size(), items.size());
  EXPECT_FALSE(sequence.aheadOfWindow);
}

// A stop, before the sequence or while an item is handed over: nothing is handed over after it,
// and the hasher says it did not finish.
TEST_F(FileSequenceTest, StopEndsTheSequence) {
  const std::vector<Item> items = mixedItems();
  for (int threads : {1, 2}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    {
      RecordingSequence sequence(items);
      StopMark stop;
      stop.stop();
      EXPECT_FALSE(sequence.hashAll(stop, threads));
      EXPECT_TRUE(sequence.order.empty());
    }
    RecordingSequence sequence(items);
    StopMark stop;
    sequence.onTake = [&](size_t i) {
      if (i == 4) stop.stop();
    };
    EXPECT_FALSE(sequence.hashAll(stop, threads));
    EXPECT_EQ(sequence.order, (std::vector<size_t>{0, 1, 2, 3, 4}));
  }
}

}  // namespace
}  // namespace sw
