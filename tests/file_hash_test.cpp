// Hashing a file with a chosen set of digests, without the report: every byte reaches every
// digest asked for on either read loop, and a file that cannot be read says why.
#include "engine/hashing/file_hash.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>

#include "platform/input_file.h"
#include "tests/faulty_files.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using A = DigestAlgorithm;

std::string valueText(const FileHash& h, A a) {
  return digestRow(a).text(h.value(a));
}

// One digest is fed on the calling thread alone, two or more over 128 KiB on two threads.
TEST(FileHashTest, EveryChosenDigestCoversEveryByte) {
  test::TempDir dir;
  const struct {
    const char* name;
    DigestSet chosen;
  } sets[] = {
      {"SHA-256 alone", {A::kSha256}},
      {"SHA-256 and SHA-512", {A::kSha256, A::kSha512}},
      {"CRC-32 and SHA-512", {A::kCrc32, A::kSha512}},
      {"all five", {A::kMd5, A::kSha1, A::kCrc32, A::kSha256, A::kSha512}},
  };
  HashResources resources;
  StopMark stop;
  for (size_t size : {size_t{0}, size_t{1}, size_t{300000}, size_t{kChunkSize + 12345}}) {
    const std::string content = test::patternBytes(size, 11);
    const Text path = dir.write("f.bin", content);
    for (const auto& s : sets) {
      SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(size) + " bytes");
      std::atomic<int32_t> percent{0};
      const std::optional<FileHash> h =
          hashFile(path, s.chosen, stop, {.figure = &percent, .size = static_cast<int64_t>(size)},
                   resources);
      ASSERT_TRUE(h);
      EXPECT_EQ(h->readError, 0u);
      EXPECT_EQ(h->head, Bytes(content.begin(), content.begin() + std::min<size_t>(size, 2)));
      for (const DigestRow& row : digestRows()) {
        EXPECT_EQ(valueText(*h, row.algorithm),
                  s.chosen.contains(row.algorithm) ? test::digestText(row.algorithm, content) : "")
            << row.name;
      }
      EXPECT_EQ(percent.load(), size == 0
                                    ? 0
                                    : percentOfFile(size < kChunkSize ? kChunkSize : 2 * kChunkSize,
                                                    static_cast<int64_t>(size)));
    }
  }
}

// A pool's gate decides block by block whether the helper takes its share: shut, open, or
// changing at every read, every digest still gets every byte in order, and the figure its
// chunks.
TEST(FileHashTest, TheHelperGateMayChangeAtAnyBlock) {
  test::TempDir dir;
  const std::string content = test::patternBytes(kChunkSize + 300000, 13);
  const Text path = dir.write("f.bin", content);
  // Turns the gate over at every read of the file, on whichever thread reads.
  struct GateFlipper : FileFaultHook {
    std::atomic<int32_t>* gate = nullptr;
    SysError openFault(const Text&) override { return 0; }
    SysError readFault(const Text&, uint64_t) override {
      if (gate != nullptr) gate->store(1 - gate->load());
      return 0;
    }
  };
  const DigestSet chosen{A::kMd5, A::kSha1, A::kCrc32, A::kSha256};
  StopMark stop;
  for (const char* gate : {"shut", "open", "changing"}) {
    SCOPED_TRACE(gate);
    std::atomic<int32_t> idle{std::string_view(gate) == "open" ? 1 : 0};
    GateFlipper flipper;
    if (std::string_view(gate) == "changing") flipper.gate = &idle;
    installFileFaultHook(&flipper);
    HashResources resources;
    resources.setHelperGate(&idle);
    std::atomic<int32_t> percent{0};
    const std::optional<FileHash> h =
        hashFile(path, chosen, stop,
                 {.figure = &percent, .size = static_cast<int64_t>(content.size())}, resources);
    installFileFaultHook(nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->readError, 0u);
    for (const DigestRow& row : digestRows()) {
      EXPECT_EQ(valueText(*h, row.algorithm),
                chosen.contains(row.algorithm) ? test::digestText(row.algorithm, content) : "")
          << row.name;
    }
    EXPECT_EQ(percent.load(), percentOfFile(2 * kChunkSize, static_cast<int64_t>(content.size())));
  }
}

// An open refused: its error and nothing else. A read that fails after the first chunk: its
// error, and digests of the bytes read before it.
TEST(FileHashTest, AFileThatCannotBeReadSaysWhy) {
  test::TempDir dir;
  const std::string content = test::patternBytes(3 * kChunkSize, 12);
  const test::FaultyFiles faults(dir.write("locked.txt", "123456789"),
                                 dir.write("bad-sector.bin", content));
  const std::string before = content.substr(0, kChunkSize);
  HashResources resources;
  StopMark stop;
  for (const DigestSet chosen : {DigestSet{A::kSha1}, DigestSet{A::kMd5, A::kCrc32}}) {
    const std::optional<FileHash> refused = hashFile(faults.refused, chosen, stop, {}, resources);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->readError, 13u);
    EXPECT_EQ(refused->head, Bytes{});
    for (const DigestRow& row : digestRows()) EXPECT_EQ(valueText(*refused, row.algorithm), "");

    const std::optional<FileHash> failing = hashFile(faults.failing, chosen, stop, {}, resources);
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->readError, 5u);
    EXPECT_EQ(failing->head, Bytes(content.begin(), content.begin() + 2));
    for (const DigestRow& row : digestRows()) {
      EXPECT_EQ(valueText(*failing, row.algorithm),
                chosen.contains(row.algorithm) ? test::digestText(row.algorithm, before) : "")
          << row.name;
    }
  }
}

// A file cut or lengthened while it is read is read to its new end, and says that its size
// changed; one left alone does not. On either read loop.
TEST(FileHashTest, AFileResizedWhileReadSaysSo) {
  test::TempDir dir;
  HashResources resources;
  StopMark stop;
  const size_t size = 1 << 20;
  const struct {
    const char* name;
    uint64_t newSize;
    bool changed;
  } cases[] = {{"cut", size / 2, true}, {"lengthened", size * 2, true}, {"kept", size, false}};
  for (const auto& c : cases) {
    for (const DigestSet chosen : {DigestSet{A::kMd5}, DigestSet{A::kMd5, A::kSha1, A::kCrc32}}) {
      SCOPED_TRACE(c.name);
      const Text path = dir.write("f.bin", test::patternBytes(size, 13));
      test::ResizedWhileRead resizing(path, c.newSize);
      const std::optional<FileHash> h = hashFile(path, chosen, stop, {}, resources);
      ASSERT_TRUE(h);
      EXPECT_TRUE(resizing.resized);
      EXPECT_EQ(h->readError, 0u);
      EXPECT_EQ(h->sizeChanged, c.changed);
      EXPECT_FALSE(valueText(*h, A::kMd5).empty());
    }
  }
}

// A stop already made ends the pass at its first read, leaving the figure alone.
TEST(FileHashTest, AStoppedPassGivesNothing) {
  test::TempDir dir;
  const Text path = dir.write("f.bin", test::patternBytes(kChunkSize + 1));
  HashResources resources;
  StopMark stop;
  stop.stop();
  for (const DigestSet chosen : {DigestSet{A::kMd5}, DigestSet{A::kMd5, A::kSha1}}) {
    std::atomic<int32_t> percent{-1};
    EXPECT_FALSE(
        hashFile(path, chosen, stop, {.figure = &percent, .size = kChunkSize + 1}, resources));
    EXPECT_EQ(percent.load(), -1);
  }
}

}  // namespace
}  // namespace sw
