// The checksum list of a run's entries, written and checked again by the list check; and a run
// over folders turned into the files below them.
#include "engine/lists/list_of_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/lists/list_check.h"
#include "platform/code_page.h"
#include "platform/list_style.h"
#include "platform/paths.h"
#include "tests/fake_window.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using test::FakeWindow;

class CountingSink : public CheckSink {
 public:
  void entryChecked(size_t, const ChecksumEntry&, const WrittenName&,
                    const EntryResult& result) override {
    ++counts[result.result];
  }
  CheckCounts counts;
};

// What the list check makes of the list at path.
CheckCounts checkAgain(const Text& path) {
  ListFileSource file;
  EXPECT_EQ(file.open(path), 0u) << path;
  SequenceHasher hasher(1);  // one file after the other
  CountingSink sink;
  StopMark stop;
  checkList(path, file, hasher, sink, stop);
  return sink.counts;
}

class ListOfRunTest : public testing::Test {
 protected:
  void SetUp() override {
    job.keepReadEntries = true;
    sep = pathSeparator();
    test::makeFolder(dir.text("sub"));
    a = dir.write("a.txt", "abc");
    b = dir.write("sub" + sep + fromUtf8("中文.txt"), "123456789");
    elsewhere = other.write("e.bin", std::string(3u << 20, 'e'));
  }

  // A run with the report's six boxes checked (so MD5, SHA-1 and CRC-32, not SHA-256 or
  // SHA-512), over a, b, a missing path, and a file in another folder.
  void runOverTheFiles() {
    FakeWindow window;
    job.fileList = {a, b, dir.text("missing.txt"), elsewhere};
    runVerifyJob(job, window, stop);
  }

  ListOfRunOutcome write(ListFormat format, const Text& listPath, FakeWindow& window) {
    return writeListOfRun(job, window, stop, {format, listPath});
  }

  test::TempDir dir, other;
  std::string sep;
  Text a, b, elsewhere;
  VerifyJob job;
  StopMark stop;
};

TEST_F(ListOfRunTest, ListOfTheEntriesReadWholeIsCheckedAgainAsMatching) {
  runOverTheFiles();
  ASSERT_EQ(job.readEntries.size(), 3u) << "the missing path was not read";

  // SHA-256, which the run did not compute, as a run of its own on the window.
  FakeWindow window;
  const Text listPath = dir.text("SHA256SUMS");
  const ListOfRunOutcome outcome = write(ListFormat{DigestAlgorithm::kSha256}, listPath, window);
  EXPECT_EQ(outcome.listed, 3u);
  EXPECT_EQ(outcome.leftOut, 0u);
  EXPECT_EQ(outcome.writeError, 0u);
  EXPECT_FALSE(outcome.stopped);

  const std::string end(listStyle().lineEnd);
  const std::string subName = listStyle().backslashSeparators ? "sub\\" : "sub/";
  EXPECT_EQ(test::readFile(listPath),
            test::digestText(DigestAlgorithm::kSha256, "abc") + "  a.txt" + end +
                test::digestText(DigestAlgorithm::kSha256, "123456789") + "  " + subName +
                "中文.txt" + end +
                test::digestText(DigestAlgorithm::kSha256, test::readFile(elsewhere)) + "  " +
                namedPathFor(elsewhere).utf8 + end);
  CheckCounts all;
  all[CheckResult::kMatch] = 3;
  EXPECT_EQ(checkAgain(listPath).byResult, all.byResult);

  // The window saw a run: buttons off, bars at 0, the figures, the timer about each file hashed,
  // and at the end the buttons on and the overall bar at 100. No report line, no caption.
  const std::vector<std::string>& ops = window.ops;
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 6),
            (std::vector<std::string>{"enable 1 0", "enable 2 0", "enable 3 0", "enable 4 0",
                                      "bar 1 0", "bar 2 0"}));
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "timer 50"), 3);
  EXPECT_EQ(std::vector<std::string>(ops.end() - 5, ops.end()),
            (std::vector<std::string>{"enable 1 1", "enable 2 1", "enable 3 1", "enable 4 1",
                                      "bar 2 100"}));
  EXPECT_EQ(window.report, "");
  EXPECT_EQ(job.fileCount.load(), 3);
  EXPECT_EQ(job.currentIndex.load(), 4);
}

// A digest the run computed is listed as the run found it, without reading the file again; one
// it did not compute needs the file, and an entry whose file has gone is left out of that list.
TEST_F(ListOfRunTest, DigestsOfTheRunAreTakenAndOthersComputed) {
  runOverTheFiles();
  ASSERT_TRUE(test::writeFile(a, "changed"));

  FakeWindow window;
  const Text md5List = dir.text("run.md5");
  ListOfRunOutcome outcome = write(ListFormat{DigestAlgorithm::kMd5}, md5List, window);
  EXPECT_EQ(outcome.listed, 3u);
  EXPECT_EQ(std::count(window.ops.begin(), window.ops.end(), "timer 50"), 0) << "a file was read";
  CheckCounts counts = checkAgain(md5List);
  EXPECT_EQ(counts[CheckResult::kMatch], 2u);
  EXPECT_EQ(counts[CheckResult::kMismatch], 1u) << "a.txt as the run read it";

  std::remove(b.c_str());
  const Text sfvList = dir.text("run.sfv");
  outcome = write(ListFormat{DigestAlgorithm::kCrc32}, sfvList, window);
  EXPECT_EQ(outcome.listed, 3u) << "CRC-32 came from the run";
  const Text sha512List = dir.text("run.sha512");
  outcome = write(ListFormat{DigestAlgorithm::kSha512}, sha512List, window);
  EXPECT_EQ(outcome.listed, 2u);
  EXPECT_EQ(outcome.leftOut, 1u);
  counts = checkAgain(sha512List);
  EXPECT_EQ(counts[CheckResult::kMatch], 2u);
  EXPECT_EQ(counts.total(), 2u);

  // What was computed is kept: the next SHA-512 list reads no file.
  FakeWindow again;
  outcome = write(ListFormat{DigestAlgorithm::kSha512}, sha512List, again);
  EXPECT_EQ(outcome.listed, 2u);
  EXPECT_EQ(std::count(again.ops.begin(), again.ops.end(), "timer 50"), 1) << "only b again";
}

TEST_F(ListOfRunTest, StoppedWritesNothingAndNoEntriesDoesNothing) {
  runOverTheFiles();
  const Text listPath = dir.text("stopped.sha256");
  FakeWindow window;
  window.stop = &stop;
  int hashed = 0;
  window.beforeOp = [&](const std::string& op) {
    if (op == "timer 50" && ++hashed == 2) stop.stop();
  };
  const ListOfRunOutcome outcome = write(ListFormat{DigestAlgorithm::kSha256}, listPath, window);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(test::readFile(listPath), "");
  EXPECT_EQ(std::count(window.ops.begin(), window.ops.end(), "enable 1 1"), 0);

  // A run that read nothing leaves nothing to list, and the window is not touched.
  VerifyJob empty;
  empty.keepReadEntries = true;
  FakeWindow idle;
  empty.fileList = {dir.text("missing.txt")};
  StopMark notStopped;
  runVerifyJob(empty, idle, notStopped);
  EXPECT_TRUE(empty.readEntries.empty());
  FakeWindow untouched;
  const ListOfRunOutcome none =
      writeListOfRun(empty, untouched, notStopped, {ListFormat{DigestAlgorithm::kMd5}, listPath});
  EXPECT_EQ(none.listed, 0u);
  EXPECT_FALSE(none.stopped);
  EXPECT_TRUE(untouched.ops.empty());
  EXPECT_EQ(test::readFile(listPath), "");
}

// Folders among the paths become the files below them, in name order, a subfolder's files at
// its place; a file given stays where it was given. The buttons are off before the walk.
TEST_F(ListOfRunTest, ARunBelowFolders) {
  const Text folder = dir.folder("f");
  const Text inner = folder + sep + "b";
  test::makeFolder(inner);
  const Text c = dir.write("f" + sep + "c.txt", "c");
  const Text x = dir.write("f" + sep + "b" + sep + "x.txt", "x");
  const Text aFile = dir.write("f" + sep + "a.txt", "a");
  FakeWindow window;
  runVerifyJobBelowFolders(job, {a, folder, dir.folder("empty")}, window, stop);
  EXPECT_EQ(job.fileList, (std::vector<Text>{a, aFile, x, c}));
  EXPECT_EQ(window.ops.front(), "enable 1 0");
  EXPECT_NE(window.report.find(fromUtf8("文件名：x.txt\r\n")), Text::npos);
  EXPECT_EQ(window.report.find(fromUtf8("文件名：b\r\n")), Text::npos);
  EXPECT_EQ(window.caption, fromUtf8("Sumwarden - 已校验4个文件"));
  EXPECT_EQ(job.readEntries.size(), 4u);
}

}  // namespace
}  // namespace sw
