// The hashing pass over files whose reads come back short, as those of a pipe, a network or FUSE
// file system or a file of /proc do, and a pass that is stopped in the middle of a file.
#include "engine/report/hashing_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/report/report_text.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "tests/fake_window.h"
#include "tests/pe_fixture.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using test::FakeWindow;

Text u(std::string_view utf8) {
  return fromUtf8(utf8);
}

// The MD5, SHA-1 and CRC-32 lines of the report for these bytes, in upper case.
std::vector<Text> digestLines(const std::string& content) {
  return {u("MD5：") + asciiUpper(test::digestText(DigestAlgorithm::kMd5, content)) + "\r\n",
          u("SHA1：") + asciiUpper(test::digestText(DigestAlgorithm::kSha1, content)) + "\r\n",
          u("CRC32：") + test::digestText(DigestAlgorithm::kCrc32, content) + "\r\n"};
}

// Cuts every read of one file into pieces: one byte each for the first three bytes, then 4071
// bytes (what the first read of /proc/kallsyms gives). Notes filePercent as each read begins.
class ShortReads : public FileFaultHook {
 public:
  ShortReads(const Text& path, const VerifyJob& job) : path_(path), job_(job) {
    installFileFaultHook(this);
  }
  ~ShortReads() override { installFileFaultHook(nullptr); }

  SysError openFault(const Text&) override { return 0; }
  SysError readFault(const Text&, uint64_t) override { return 0; }
  size_t readPiece(const Text& path, uint64_t position, size_t asked) override {
    if (path != path_) return asked;
    const int32_t percent = job_.filePercent.load();
    if (percents.empty() || percents.back() != percent) percents.push_back(percent);
    ++reads;
    return std::min<size_t>(asked, position < 3 ? 1 : 4071);
  }

  std::vector<int32_t> percents;  // filePercent at the start of the reads, repeats left out
  size_t reads = 0;

 private:
  Text path_;
  const VerifyJob& job_;
};

// Both read loops, the one of the worker alone (one digest, or a file below 128 KiB) and the one
// shared with a helper thread (two digests or more): every byte is hashed, and filePercent goes
// through the figures of reads of whole chunks.
TEST(ShortReadTest, EveryByteIsHashedAndCountedOnBothLoops) {
  test::TempDir dir;
  const std::string big = test::patternBytes(2 * kChunkSize + 5000, 3);
  const std::string small = test::patternBytes(100000, 4);
  const Text bigPath = dir.write("big.bin", big), smallPath = dir.write("small.bin", small);
  const std::vector<Text> bigLines = digestLines(big), smallLines = digestLines(small);
  const struct {
    const char* name;
    Text path;
    bool md5Only;
    const std::vector<Text>& lines;
    std::vector<int32_t> percents;  // at the start of the reads
    int32_t lastPercent;
  } cases[] = {
      // 10 MiB of 20 MiB + 5000 bytes: 49 % after the first chunk, then 99 and 149.
      {"one digest, worker alone", bigPath, true, bigLines, {0, 49, 99}, 149},
      {"three digests, with the helper", bigPath, false, bigLines, {0, 49, 99}, 149},
      {"three digests, a small file", smallPath, false, smallLines, {0}, 10485},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    w.boxes = {false, false, true, !c.md5Only, !c.md5Only, true};
    VerifyJob job;
    job.fileList = {c.path};
    ShortReads pieces(c.path, job);
    StopMark stop;
    runVerifyJob(job, w, stop);
    EXPECT_GT(pieces.reads, 20u) << c.name;
    EXPECT_NE(w.report.find(c.lines[0]), Text::npos) << c.name;
    for (size_t k = 1; k < 3; ++k) {
      EXPECT_EQ(w.report.find(c.lines[k]) != Text::npos, !c.md5Only) << c.name << ", line " << k;
    }
    EXPECT_EQ(job.unreadableEntries, 0) << c.name;
    EXPECT_EQ(pieces.percents, c.percents) << c.name;
    EXPECT_EQ(job.filePercent.load(), c.lastPercent) << c.name;
  }
}

// The first two bytes, which tell an executable image, may come in separate reads: the version
// lines are still found.
TEST(ShortReadTest, AnImageReadInPiecesKeepsItsVersionLines) {
  test::TempDir dir;
  test::VersionDesc desc;
  desc.tables = {{"040904b0", {{"FileDescription", "Piece by piece"}, {"FileVersion", "4.3.2.1"}}}};
  desc.translations = std::vector<uint32_t>{test::translation(0x0409, 1200)};
  const Text path = dir.text("image.exe");
  ASSERT_TRUE(test::writeBytes(path, test::buildPe(desc).bytes));
  VerifyJob whole;
  const Text expected = test::reportWithoutTime(whole, {path});
  ASSERT_NE(expected.find(u("文件描述：Piece by piece\r\n")), Text::npos) << expected;
  VerifyJob job;
  ShortReads pieces(path, job);
  EXPECT_EQ(test::reportWithoutTime(job, {path}), expected);
  EXPECT_GT(pieces.reads, 3u);
}

// A file of /proc tells the size 0 and gives its content a page or so per read: all of it is
// hashed, as the test reads it itself.
TEST(ShortReadTest, AFileOfProcIsHashedWhole) {
  const Text path = "/proc/kallsyms";
  const std::string content = test::readFile(path);
  if (content.size() < 65536) GTEST_SKIP() << "no large file of /proc here";
  VerifyJob job;
  const Text report = test::reportWithoutTime(job, {path});
  if (test::readFile(path) != content) GTEST_SKIP() << "the file changed while it was read";
  EXPECT_EQ(job.unreadableEntries, 0);
  for (const Text& line : digestLines(content)) EXPECT_NE(report.find(line), Text::npos) << line;
}

// Stops the run as the read of one file at a chosen position begins (on whichever thread reads)
// and notes the progress figures at that moment and any read begun after it.
class StopAtRead : public FileFaultHook {
 public:
  StopAtRead(const Text& path, uint64_t stopAt, StopMark& stop, const VerifyJob& job)
      : path_(path), stopAt_(stopAt), stop_(stop), job_(job) {
    installFileFaultHook(this);
  }
  ~StopAtRead() override { installFileFaultHook(nullptr); }

  SysError openFault(const Text&) override { return 0; }
  SysError readFault(const Text& path, uint64_t position) override {
    if (stop_.stopped()) {
      ++readsAfterStop;
    } else if (path == path_ && position >= stopAt_) {
      figuresAtStop = figures(job_);
      stop_.stop();
    }
    return 0;
  }

  static std::array<int32_t, 3> figures(const VerifyJob& job) {
    return {job.currentIndex.load(), job.fileCount.load(), job.filePercent.load()};
  }

  std::array<int32_t, 3> figuresAtStop{};
  int readsAfterStop = 0;

 private:
  Text path_;
  uint64_t stopAt_;
  StopMark& stop_;
  const VerifyJob& job_;
};

// A stop in the middle of a large file, on either read loop, halfway through a chunk or just
// after one: the reading ends with the read in progress, and neither the window nor a progress
// figure changes after the stop.
TEST(StopTest, AStopInTheMiddleOfALargeFileEndsTheReadingAtOnce) {
  test::TempDir dir;
  const Text small = dir.write("a.txt", "123456789");
  const Text big = dir.write("big.bin", test::patternBytes(3 * kChunkSize, 6));
  const struct {
    bool md5Only;
    uint64_t stopAt;
    int32_t filePercent;  // at the stop
  } cases[] = {
      {true, kChunkSize + kChunkSize / 2, 33},
      {false, kChunkSize + kChunkSize / 2, 33},
      {true, 2 * kChunkSize, 66},
      {false, 2 * kChunkSize, 33},  // the helper reads ahead of the chunk being counted
  };
  for (const auto& c : cases) {
    const std::string name =
        std::string(c.md5Only ? "one digest" : "three digests") + ", " + std::to_string(c.stopAt);
    FakeWindow w;
    StopMark stop;
    w.stop = &stop;
    w.boxes = {false, false, true, !c.md5Only, !c.md5Only, true};
    std::vector<std::string> afterStop;
    w.beforeOp = [&](const std::string& op) {
      if (stop.stopped()) afterStop.push_back(op);
    };
    VerifyJob job;
    job.fileList = {small, big, small};
    StopAtRead hook(big, c.stopAt, stop, job);
    runVerifyJob(job, w, stop);
    ASSERT_TRUE(stop.stopped()) << name;
    EXPECT_EQ(hook.readsAfterStop, 0) << name;
    EXPECT_EQ(hook.figuresAtStop, (std::array<int32_t, 3>{2, 3, c.filePercent})) << name;
    EXPECT_EQ(StopAtRead::figures(job), hook.figuresAtStop) << name;
    EXPECT_EQ(afterStop, std::vector<std::string>{}) << name;
  }
}

}  // namespace
}  // namespace sw
