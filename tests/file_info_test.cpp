/*
 * Checks the platform's file facts and its input file against real files in a temporary folder.
 * Size and last write time are checked for a file, a folder and paths that do not exist, with
 * times set and compared as local time in both halves of the year and a size past what 32 bits
 * hold. The input file must read a file in pieces to its end and read exactly at a given offset.
 * It must refuse folders and missing paths, and hand its open file over on a move.
 */
#include "platform/file_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/report/file_facts.h"
#include "engine/report/report_text.h"
#include "platform/input_file.h"
#include "tests/test_support.h"

namespace sw {
namespace {

TEST(FileInfoTest, SizeAndTimeOfFilesFoldersAndMissingPaths) {
  test::TempDir dir;
  const Text file = dir.write("f.bin", std::string(1234, 'z'));
  test::setLocalWriteTime(file, 2012, 2, 17, 9, 5, 3);
  const Text folder = dir.folder("d");
  test::setLocalWriteTime(folder, 1999, 12, 31, 23, 59, 58);

  EXPECT_EQ(fileSizeFact(file), 1234);
  EXPECT_EQ(lastWriteTimeFact(file), makeDateTime(2012, 2, 17, 9, 5, 3));
  EXPECT_EQ(fileSizeFact(folder), 0);
  EXPECT_EQ(lastWriteTimeFact(folder), makeDateTime(1999, 12, 31, 23, 59, 58));
  // A missing name, an empty text and a path beneath a missing name all give no fact at all, not a
  // zero size or time.
  for (const Text& nothing : {dir.text("missing"), Text(), dir.text("missing") + "/x"}) {
    EXPECT_EQ(fileSizeFact(nothing), std::nullopt) << nothing;
    EXPECT_EQ(lastWriteTimeFact(nothing), std::nullopt) << nothing;
  }
}

// A time in the other half of the year keeps its own daylight-saving state.
TEST(FileInfoTest, TimesOfBothSeasonsAreTheirOwnLocalTime) {
  test::TempDir dir;
  const Text file = dir.write("f", "x");
  for (int month : {1, 7}) {
    test::setLocalWriteTime(file, 2021, month, 15, 12, 30, 0);
    EXPECT_EQ(dateTimeToText(*lastWriteTimeFact(file)),
              dateTimeToText(makeDateTime(2021, month, 15, 12, 30, 0)));
  }
}

TEST(FileInfoTest, SizeOfAFileBeyondFourGigabytes) {
  test::TempDir dir;
  const Text path = dir.text("sparse");
  test::writeFile(path, "x");
  std::error_code ec;
  // 5368709120 is 5 × 2^30 bytes, past 4 GiB, so the size only comes back right if it is carried
  // in 64 bits; a file system that cannot grow the file this way skips the test.
  std::filesystem::resize_file(path, 5368709120ULL, ec);
  if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
  EXPECT_EQ(fileSizeFact(path), 5368709120LL);
}

TEST(InputFileTest, ReadsInPiecesAndRefusesFolders) {
  test::TempDir dir;
  const std::string content = test::patternBytes(10000);
  const Text path = dir.write("p", content);
  InputFile f;
  ASSERT_EQ(f.open(path), 0u);
  EXPECT_EQ(f.size(), 10000u);
  std::string got(4096, '\0');
  std::string all;
  // 10000 bytes read 4096 at a time give 4096, 4096, then 1808, and the short third read ends the
  // loop.
  for (;;) {
    const InputFile::ReadResult r = f.read(reinterpret_cast<uint8_t*>(got.data()), got.size());
    EXPECT_EQ(r.error, 0u);
    all.append(got, 0, r.count);
    if (r.count < got.size()) break;
  }
  EXPECT_EQ(all, content);
  char head[2];
  // At 9998 two bytes remain and the read succeeds; at 9999 only one does, so the read fails
  // rather than returning part.
  EXPECT_TRUE(f.readAt(9998, head, 2));
  EXPECT_FALSE(f.readAt(9999, head, 2));

  InputFile folder;
  EXPECT_NE(folder.open(dir.path().string()), 0u);
  EXPECT_FALSE(folder.isOpen());
  EXPECT_NE(folder.open(dir.text("missing")), 0u);
}

// A moved file reads on from where it was; the file moved from is closed, and the file that
// the target held before is closed too (Windows refuses to delete a file that is still open).
TEST(InputFileTest, MovesCarryTheOpenFile) {
  test::TempDir dir;
  const std::string content = test::patternBytes(3000, 5);
  const Text path = dir.write("moved", content);
  std::string got(1000, '\0');
  // A closed object answers "(error)" and the end of a file answers "", so the two cases can be
  // told apart.
  const auto readOn = [&got](InputFile& f) {
    const InputFile::ReadResult r = f.read(reinterpret_cast<uint8_t*>(got.data()), got.size());
    return r.error != 0 ? std::string("(error)") : got.substr(0, r.count);
  };
  InputFile target;
  ASSERT_EQ(target.open(dir.write("held", "held before")), 0u);
  {
    InputFile first;
    ASSERT_EQ(first.open(path), 0u);
    EXPECT_EQ(readOn(first), content.substr(0, 1000));
    InputFile second(std::move(first));
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(readOn(first), "(error)");
    EXPECT_EQ(readOn(second), content.substr(1000, 1000));
    // The assignment must close "held", or the removal at the end fails on Windows.
    target = std::move(second);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(readOn(second), "(error)");
  }  // the objects moved from go without touching the file
  ASSERT_TRUE(target.isOpen());
  EXPECT_EQ(target.size(), 3000u);
  EXPECT_EQ(readOn(target), content.substr(2000, 1000));
  EXPECT_EQ(readOn(target), "");
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::remove(dir.path() / "held", ec)) << ec.message();
}

}  // namespace
}  // namespace sw
