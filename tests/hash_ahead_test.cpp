// A console's run with its entries hashed ahead: the report, every window operation and the
// progress figures are those of the run that hashes each entry in its own pass, and the hashing
// never runs further ahead than its window.
#include "engine/hashing/hash_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/report/hashing_pass.h"
#include "engine/report/report_text.h"
#include "engine/report/verify_job.h"
#include "platform/code_page.h"
#include "tests/fake_window.h"
#include "tests/faulty_files.h"
#include "tests/pe_fixture.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using test::FakeWindow;

// The faults of FaultyFiles, and which entries of a list have been opened, by any thread.
class OpenedEntries : public test::FaultyFiles {
 public:
  OpenedEntries(const Text& refused, const Text& failing, std::vector<Text> list)
      : FaultyFiles(refused, failing), list_(std::move(list)) {}

  SysError openFault(const Text& path) override {
    const auto at = std::find(list_.begin(), list_.end(), path);
    if (at != list_.end()) {
      std::lock_guard<std::mutex> lock(mutex_);
      highest_ = std::max(highest_, static_cast<size_t>(at - list_.begin()) + 1);
      changed_.notify_all();
    }
    return FaultyFiles::openFault(path);
  }

  // The last entry opened so far, counted from 1 (0: none).
  size_t highest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return highest_;
  }
  void forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    highest_ = 0;
  }
  // Waits until entry n or a later one has been opened; false when that has not come in a
  // minute, which only a pool that does not hash ahead lets happen.
  bool waitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return highest_ >= n; });
  }

 private:
  const std::vector<Text> list_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t highest_ = 0;
};

struct Choice {
  const char* name;
  std::array<bool, 6> boxes;
  bool sha256, sha512;
};

FakeWindow windowWith(const Choice& c) {
  FakeWindow w;
  w.boxes = c.boxes;
  w.set(digestBox(DigestAlgorithm::kSha256), c.sha256);
  w.set(digestBox(DigestAlgorithm::kSha512), c.sha512);
  return w;
}

// What a run leaves: the window's record, the job's counters and the file figure at the end of
// every pass.
struct RunRecord {
  Text report, caption;
  std::vector<std::string> ops;
  std::vector<int32_t> percentAtPassEnd;
  int32_t unreadable = 0, currentIndex = 0;
};

TEST(HashAheadTest, TheReportAndEveryOperationAreThoseOfTheRunThatHashesInItsPasses) {
  test::TempDir dir;
  test::VersionDesc desc;
  desc.tables = {{"080404b0", {{"FileVersion", "5.6.7.8"}, {"FileDescription", "校验"}}}};
  desc.translations = std::vector<uint32_t>{test::translation(0x0804, 1200)};
  const Text image = dir.text("tool.exe");
  ASSERT_TRUE(test::writeBytes(image, test::buildPe(desc).bytes));
  const Text refused = dir.write("locked.txt", "123456789");
  const Text failing = dir.write("bad-sector.bin", test::patternBytes(kChunkSize + 5, 2));
  // Every kind of entry, each path once, then small files: more entries than the window holds.
  std::vector<Text> list = {
      dir.write("empty", ""),
      dir.write("a.txt", "123456789"),
      dir.text("missing"),
      refused,
      image,
      dir.write("large.bin", test::patternBytes(kChunkSize + 4097, 3)),
      dir.folder("folder"),
      failing,
      dir.write("blocks.bin", test::patternBytes(300000, 4)),
      dir.write("b.txt", "1"),
      dir.write("last.bin", test::patternBytes(1 << 20, 5)),
  };
  for (size_t k = 0; list.size() <= kBatchWindow + 4; ++k) {
    list.push_back(dir.write("small" + std::to_string(k), std::to_string(k)));
  }
  OpenedEntries opened(refused, failing, list);

  const Choice choices[] = {
      {"every box", {true, true, true, true, true, true}, false, false},
      {"SHA-256 and SHA-512, lower case", {true, false, true, false, true, false}, true, true},
      {"no digest", {true, true, false, false, false, true}, false, false},
      {"MD5 alone", {false, true, true, false, false, true}, false, false},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.name);
    RunRecord runs[2];
    for (bool ahead : {false, true}) {
      FakeWindow w = windowWith(c);
      FakeWindow boxes = windowWith(c);
      VerifyJob job;
      job.fileList = list;
      RunRecord& r = runs[ahead];
      opened.forget();
      bool waited = false;
      w.beforeOp = [&](const std::string& op) {
        const auto k = static_cast<size_t>(job.currentIndex.load());
        if (op == "timer 0") r.percentAtPassEnd.push_back(job.filePercent.load());
        // The window of entries hashed and not yet taken is never passed.
        EXPECT_LE(opened.highest(), ahead ? k + kBatchWindow : std::max<size_t>(k, 1)) << op;
        // While the first entry's block is written, the next ones are hashed.
        if (ahead && !waited && op == "timer 50") {
          waited = true;
          EXPECT_TRUE(opened.waitFor(kBatchWindow));
        }
      };
      StopMark never;
      if (ahead) {
        HashAhead hashAhead(namedPaths(job.fileList, job.fileListUtf8), checkedDigests(boxes),
                            never);
        runVerifyJob(job, w, never, &hashAhead);
      } else {
        runVerifyJob(job, w, never);
      }
      EXPECT_EQ(waited, ahead);
      r.report = w.report;
      r.caption = w.caption;
      r.ops = w.ops;
      r.unreadable = job.unreadableEntries;
      r.currentIndex = job.currentIndex.load();
    }
    const RunRecord &serial = runs[0], &ahead = runs[1];
    EXPECT_EQ(ahead.report, serial.report);
    EXPECT_EQ(ahead.ops, serial.ops);
    EXPECT_EQ(ahead.percentAtPassEnd, serial.percentAtPassEnd);
    EXPECT_EQ(ahead.caption, serial.caption);
    EXPECT_EQ(ahead.unreadable, serial.unreadable);
    EXPECT_EQ(ahead.currentIndex, serial.currentIndex);
    // The run did what it should: the missing, refused, failing entries and the folder.
    EXPECT_EQ(serial.unreadable, 4);
    EXPECT_NE(serial.report.find(fromUtf8("文件名：last.bin")), Text::npos);
    EXPECT_NE(serial.report.find(fromUtf8("文件名：small0")), Text::npos);
  }
}

// Entries hashed ahead with other digests than the boxes ask for are hashed again in their
// passes: the report holds every line the boxes ask for, with the right digits.
TEST(HashAheadTest, EntriesHashedWithOtherDigestsAreNotTaken) {
  test::TempDir dir;
  const std::vector<Text> list = {dir.write("a.txt", "123456789"), dir.write("b.txt", "abc")};
  const Choice md5Only{"MD5 alone", {false, false, true, false, false, true}, false, false};
  const Choice more{
      "MD5, CRC-32 and SHA-256", {false, false, true, false, true, true}, true, false};
  FakeWindow aheadBoxes = windowWith(md5Only);
  const StopMark never;
  RunRecord runs[2];
  for (bool ahead : {false, true}) {
    FakeWindow w = windowWith(more);
    VerifyJob job;
    job.fileList = list;
    if (ahead) {
      HashAhead hashAhead(namedPaths(job.fileList, job.fileListUtf8), checkedDigests(aheadBoxes),
                          never);
      runVerifyJob(job, w, never, &hashAhead);
    } else {
      runVerifyJob(job, w, never);
    }
    runs[ahead].report = w.report;
  }
  EXPECT_EQ(runs[1].report, runs[0].report);
  EXPECT_NE(runs[1].report.find(fromUtf8("SHA256：") +
                                asciiUpper(test::digestText(DigestAlgorithm::kSha256, "abc"))),
            Text::npos)
      << runs[1].report;
}

}  // namespace
}  // namespace sw
