#include "engine/report/verify_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/hashing/hash_ahead.h"
#include "engine/lists/checksum_compare.h"
#include "engine/report/labels.h"
#include "engine/report/report_text.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "platform/paths.h"
#include "platform/version_info.h"
#include "tests/fake_window.h"
#include "tests/faulty_files.h"
#include "tests/pe_fixture.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using test::FakeWindow;
using test::TempDir;

Text u(std::string_view utf8) {
  return fromUtf8(utf8);
}

constexpr const char* kMd5Digits = "25F9E794323B453885F5181F1B624D0B";
constexpr const char* kSha1Digits = "F7C3BC1D808E04732ADF679965CCC34CA7AE3441";

class VerifyJobTest : public testing::Test {
 protected:
  // The 9-byte file of digits, last written at 2012-02-17 09:05:03 local time.
  Text digitsFile() {
    const Text path = dir.write("a.txt", "123456789");
    test::setLocalWriteTime(path, 2012, 2, 17, 9, 5, 3);
    return path;
  }

  void run(std::vector<Text> paths) {
    job.fileList = std::move(paths);
    runVerifyJob(job, window, stop);
  }

  TempDir dir;
  VerifyJob job;
  FakeWindow window;
  StopMark stop;
};

TEST_F(VerifyJobTest, BlockOfASmallFileWithEveryBoxChecked) {
  const Text path = digitsFile();
  run({path});
  EXPECT_EQ(window.report,
            u("文件名：a.txt\r\n") + u("文件路径：") + path + "\r\n" + u("文件尺寸：9字节\r\n") +
                u("修改时间：2012年2月17日9时5分3秒\r\n") + u("MD5：") + kMd5Digits + "\r\n" +
                u("SHA1：") + kSha1Digits + "\r\n" + u("CRC32：CBF43926\r\n") + "\r\n");
  EXPECT_EQ(window.caption, u("Sumwarden - 已校验1个文件"));
  EXPECT_EQ(job.unreadableEntries, 0);
}

// A checksum is compared with the values the run kept, never with the report's text: a version
// field, or a file name, that reads like a digest line is not taken for one, while the real
// digest lines are found where the run wrote them, after text the report held before.
TEST_F(VerifyJobTest, TheCompareFindsOnlyTheDigestsTheRunComputed) {
  const Text otherMd5 = asciiUpper(test::digestText(DigestAlgorithm::kMd5, "not in the run"));
  const Text otherSha1 = test::digestText(DigestAlgorithm::kSha1, "not in the run");
  test::VersionDesc desc;
  desc.tables = {{"080404b0",
                  {{"FileVersion", "1.2.3.4"},
                   {"FileDescription", "工具\r\nMD5：" + otherMd5 + "\r\nCRC32：1234ABCD"}}}};
  desc.translations = {{test::translation(0x0804, 1200)}};
  const Bytes image = test::buildPe(desc).bytes;
  const Text tool = dir.write("tool.exe", std::string(image.begin(), image.end()));
  const Text named = dir.write(u("SHA1：") + otherSha1, "x");
  window.report = "typed before the run\r\n";
  job.keepReadEntries = true;
  run({tool, named});
  // The field's line breaks are shown as stand-ins: it cannot start a line of its own.
  ASSERT_NE(window.report.find("\\x0D\\x0A" + u("MD5：") + otherMd5 + "\\x0D\\x0A"), Text::npos)
      << window.report;

  for (const std::string& digits : {asciiLower(otherMd5), otherSha1, std::string("1234abcd")}) {
    EXPECT_FALSE(findChecksumInRun(window.report, job.readEntries, job.reportLinesOfRun, digits))
        << digits;
  }
  const std::string bytes(image.begin(), image.end());
  const std::optional<ReportMatch> real =
      findChecksumInRun(window.report, job.readEntries, job.reportLinesOfRun,
                        test::digestText(DigestAlgorithm::kMd5, bytes));
  ASSERT_TRUE(real);
  EXPECT_EQ(real->fileName, "tool.exe");
  EXPECT_EQ(real->algorithm, DigestAlgorithm::kMd5);
  const size_t realLine = [&] {
    const Text line = u("MD5：") + asciiUpper(test::digestText(DigestAlgorithm::kMd5, bytes));
    const std::string_view before(window.report.data(), window.report.find(line));
    return static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  }();
  EXPECT_EQ(real->line, realLine);
}

// The version lines of an image, between the time and the digests: description, language (the
// system's names of every translation) and version, each with its own label.
TEST_F(VerifyJobTest, BlockOfAnImageWithAVersionResource) {
  test::VersionDesc desc;
  desc.tables = {{"080404b0",
                  {{"FileVersion", "1.2.3.4"},
                   {"FileDescription", "校验工具"},
                   {"CompanyName", "示例软件公司"},
                   {"ProductVersion", "9.9"}}}};
  const uint32_t chinese = test::translation(0x0804, 1200);
  const uint32_t english = test::translation(0x0409, 1200);
  desc.translations = {{chinese, english}};
  const Bytes image = test::buildPe(desc).bytes;
  const Text path = dir.write("tool.exe", std::string(image.begin(), image.end()));
  test::setLocalWriteTime(path, 2012, 2, 17, 9, 5, 3);
  run({path});

  const std::string bytes(image.begin(), image.end());

  const Text lines[] = {
      u("文件名：tool.exe"),
      u("文件路径：") + path,
      u("文件尺寸：") + integerToText(static_cast<int64_t>(image.size())) + u("字节"),
      u("修改时间：2012年2月17日9时5分3秒"),
      u("文件描述：校验工具"),
      u("语言：") + languageName(chinese) + ", " + languageName(english),
      u("文件版本：1.2.3.4"),
      u("MD5：") + asciiUpper(test::digestText(DigestAlgorithm::kMd5, bytes)),
      u("SHA1：") + asciiUpper(test::digestText(DigestAlgorithm::kSha1, bytes)),
      u("CRC32：") + test::digestText(DigestAlgorithm::kCrc32, bytes),
      "",
  };
  Text block;
  for (const Text& line : lines) block += line + "\r\n";
  EXPECT_EQ(window.report, block);
}

TEST_F(VerifyJobTest, OptionBoxesChooseTheLines) {
  const Text path = digitsFile();
  const Text head =
      u("文件名：a.txt\r\n") + u("文件路径：") + path + "\r\n" + u("文件尺寸：9字节\r\n");
  const Text time = u("修改时间：2012年2月17日9时5分3秒\r\n");
  const struct {
    const char* name;
    std::array<bool, 6> boxes;
    Text tail;
  } cases[] = {
      {"lower case",
       {true, true, true, true, true, false},
       time + u("MD5：25f9e794323b453885f5181f1b624d0b\r\n") +
           u("SHA1：f7c3bc1d808e04732adf679965ccc34ca7ae3441\r\n") + u("CRC32：CBF43926\r\n")},
      {"all clear", {false, false, false, false, false, false}, ""},
      {"no time",
       {true, false, true, true, true, true},
       u("MD5：") + kMd5Digits + "\r\n" + u("SHA1：") + kSha1Digits + "\r\n" +
           u("CRC32：CBF43926\r\n")},
      {"crc only", {true, false, false, false, true, true}, u("CRC32：CBF43926\r\n")},
      {"sha1 only",
       {false, true, false, true, false, true},
       time + u("SHA1：") + kSha1Digits + "\r\n"},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    w.boxes = c.boxes;
    VerifyJob j;
    j.fileList = {path};
    runVerifyJob(j, w, stop);
    EXPECT_EQ(w.report, head + c.tail + "\r\n") << c.name;
  }
}

TEST_F(VerifyJobTest, EntriesThatCannotBeReadSayWhy) {
  const Text missing = dir.text("gone.bin");
  const Text folder = dir.folder("sub");
  test::setLocalWriteTime(folder, 2020, 5, 6, 7, 8, 9);
  const Text empty = dir.write("empty", "");
  test::setLocalWriteTime(empty, 2012, 2, 17, 0, 0, 0);
  run({missing, folder, empty, ""});

  const Text unreadable =
      u("MD5：无法读取\r\n") + u("SHA1：无法读取\r\n") + u("CRC32：无法读取\r\n");
  const Text missingFacts = u("文件尺寸：文件不存在\r\n") + u("修改时间：文件不存在\r\n");
  EXPECT_EQ(
      window.report,
      // A missing path: no size, no time, no digests.
      u("文件名：gone.bin\r\n") + u("文件路径：") + missing + "\r\n" + missingFacts + unreadable +
          "\r\n" +
          // A folder: size 0, its own time, no digests.
          u("文件名：sub\r\n") + u("文件路径：") + folder + "\r\n" + u("文件尺寸：0字节\r\n") +
          u("修改时间：2020年5月6日7时8分9秒\r\n") + unreadable + "\r\n" +
          // An empty file is read to its end: the digests of empty input.
          u("文件名：empty\r\n") + u("文件路径：") + empty + "\r\n" + u("文件尺寸：0字节\r\n") +
          u("修改时间：2012年2月17日\r\n") + u("MD5：D41D8CD98F00B204E9800998ECF8427E\r\n") +
          u("SHA1：DA39A3EE5E6B4B0D3255BFEF95601890AFD80709\r\n") + u("CRC32：0\r\n") + "\r\n" +
          // The empty path names nothing.
          u("文件名：\r\n") + u("文件路径：\r\n") + missingFacts + unreadable + "\r\n");
  EXPECT_EQ(job.unreadableEntries, 3);
  EXPECT_EQ(window.caption, u("Sumwarden - 已校验4个文件"));
}

TEST_F(VerifyJobTest, SizeLinesAndFigures) {
  const struct {
    int64_t size;
    const char* figure;
  } cases[] = {
      {0, "\r\n"},
      {1048575, "\r\n"},
      {1048576, "(1M)\r\n"},
      {1572864, "(1.5M)\r\n"},
      {5000000, "(4.77M)\r\n"},
      {123456789, "(117.74M)\r\n"},
      {1073741823, "(1024M)\r\n"},
      {1073741824, "(1G)\r\n"},
      {3000000000LL, "(2.79G)\r\n"},
      {4294967295LL, "(4G)\r\n"},
      {5368709120LL, "(5G)\r\n"},
      {4294967296LL, "(4G)\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeFigure(c.size), c.figure) << c.size;

  const Text path = dir.write("m.bin", std::string(1572864, 'x'));
  window.boxes = {false, false, false, false, false, false};
  run({path});
  EXPECT_NE(window.report.find(u("文件尺寸：1572864字节(1.5M)\r\n")), Text::npos);
}

TEST_F(VerifyJobTest, FileNames) {
  const Text s = pathSeparator();
  const struct {
    Text path, name;
  } cases[] = {
      {"dir" + s + "a.txt", "a.txt"},         {"a.txt", "a.txt"}, {"dir" + s, ""},
      {s + "dir" + s + "sub" + s + "b", "b"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
  if (s == "/") {
    EXPECT_EQ(fileNameOf("C:\\dir\\a.txt"), "C:\\dir\\a.txt");  // "\" is an ordinary character
  } else {
    EXPECT_EQ(fileNameOf("C:/dir/a.txt"), "C:/dir/a.txt");
  }
}

TEST_F(VerifyJobTest, RunStartsAndEndsInOrderAndCountsEntries) {
  run({});
  EXPECT_EQ(window.ops,
            (std::vector<std::string>{"enable 1 0", "enable 2 0", "enable 3 0", "enable 4 0",
                                      "bar 1 0", "bar 2 0", "caption", "enable 1 1", "enable 2 1",
                                      "enable 3 1", "enable 4 1", "bar 2 100"}));
  EXPECT_EQ(window.caption, u("Sumwarden - 已校验0个文件"));
  EXPECT_EQ(job.currentIndex.load(), 1);

  const Text a = digitsFile();
  run({a, a, a});
  EXPECT_EQ(window.caption, u("Sumwarden - 已校验3个文件"));
  run({a, a});
  EXPECT_EQ(window.caption, u("Sumwarden - 已校验5个文件"));
  EXPECT_EQ(job.fileCount.load(), 2);
  EXPECT_EQ(job.currentIndex.load(), 3);
}

TEST_F(VerifyJobTest, OperationsOfOneEntryInOrder) {
  run({digitsFile()});
  // The signature lines' box, after the room kept for the digest lines' boxes.
  const std::string signature = "ask " + std::to_string(static_cast<int>(OptionBox::kSignature));
  const std::vector<std::string> entry(window.ops.begin() + 6, window.ops.end() - 6);
  // The digest boxes: 3 to 5, then one after 大写 (6) for each line that starts off, SHA256's
  // and SHA512's first and the newer algorithms' after them (7 to 17).
  std::vector<std::string> boxes = {"ask 3", "ask 4", "ask 5"};
  for (int box = 7; box <= 17; ++box) boxes.push_back("ask " + std::to_string(box));
  std::vector<std::string> want = {"append", "append", "append", "append", "ask 2", "append"};
  want.insert(want.end(), boxes.begin(), boxes.end());  // pass start
  want.push_back(signature);
  want.insert(want.end(), {"timer 50", "timer 0", "bar 1 100"});
  want.insert(want.end(), boxes.begin(), boxes.end());  // pass end
  // The version lines are off; MD5, SHA1 and CRC32 checked and written, the others clear.
  want.insert(want.end(), {"ask 6", "ask 3", "append", "ask 4", "append", "ask 5", "append"});
  want.insert(want.end(), boxes.begin() + 3, boxes.end());
  want.push_back(signature);
  want.push_back("append");  // the empty line
  EXPECT_EQ(entry, want);
}

// The lines of SHA-256 and SHA-512 come after the CRC-32 line when their boxes are checked, and
// follow the upper-case box as MD5 and SHA-1 do.
TEST_F(VerifyJobTest, Sha256AndSha512Lines) {
  const Text path = digitsFile();
  const Text sha256 = "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";
  const Text sha512 =
      "d9e6762dd1c8eaf6d61b3c6192fc408d4d6d5f1176d0c29169bc24e71c3f274ad27fcd5811b313d681f7e55ec02d"
      "73d499c95455b6b5bb503acf574fba8ffe85";
  const Text head =
      u("文件名：a.txt\r\n") + u("文件路径：") + path + "\r\n" + u("文件尺寸：9字节\r\n");
  const struct {
    const char* name;
    bool upper, sha256, sha512;
    Text tail;
  } cases[] = {
      {"both, upper case", true, true, true,
       u("MD5：") + kMd5Digits + "\r\n" + u("CRC32：CBF43926\r\n") + u("SHA256：") +
           asciiUpper(sha256) + "\r\n" + u("SHA512：") + asciiUpper(sha512) + "\r\n"},
      {"both, lower case", false, true, true,
       u("MD5：25f9e794323b453885f5181f1b624d0b\r\n") + u("CRC32：CBF43926\r\n") + u("SHA256：") +
           sha256 + "\r\n" + u("SHA512：") + sha512 + "\r\n"},
      {"SHA-512 alone", false, false, true,
       u("MD5：25f9e794323b453885f5181f1b624d0b\r\n") + u("CRC32：CBF43926\r\n") + u("SHA512：") +
           sha512 + "\r\n"},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    w.boxes = {false, false, true, false, true, c.upper};
    w.set(digestBox(DigestAlgorithm::kSha256), c.sha256);
    w.set(digestBox(DigestAlgorithm::kSha512), c.sha512);
    VerifyJob j;
    j.fileList = {path};
    runVerifyJob(j, w, stop);
    EXPECT_EQ(w.report, head + c.tail + "\r\n") << c.name;
  }
}

// The newer algorithms' lines come after SHA512's, in the order of the rows, each when its box is
// checked, and follow the upper-case box as the others do; a row without a line adds none.
TEST_F(VerifyJobTest, NewerAlgorithmsLinesAfterTheOthers) {
  const Text path = digitsFile();
  const Text head =
      u("文件名：a.txt\r\n") + u("文件路径：") + path + "\r\n" + u("文件尺寸：9字节\r\n");
  FakeWindow w;
  w.boxes = {false, false, false, false, true, false};
  for (DigestAlgorithm a :
       {DigestAlgorithm::kSha512, DigestAlgorithm::kSha3_256, DigestAlgorithm::kBlake3,
        DigestAlgorithm::kXxh3, DigestAlgorithm::kXxh128, DigestAlgorithm::kXxh64}) {
    w.set(digestBox(a), true);
  }
  VerifyJob j;
  j.fileList = {path};
  runVerifyJob(j, w, stop);
  EXPECT_EQ(
      w.report,
      head + u("CRC32：CBF43926\r\n") +
          u("SHA512：d9e6762dd1c8eaf6d61b3c6192fc408d4d6d5f1176d0c29169bc24e71c3f274ad27fcd58"
            "11b313d681f7e55ec02d73d499c95455b6b5bb503acf574fba8ffe85\r\n") +
          u("SHA3-256：87cd084d190e436f147322b90e7384f6a8e0676c99d21ef519ea718e51d45f9c\r\n") +
          u("BLAKE3：b7d65b48420d1033cb2595293263b6f72eabee20d55e699d0df1973b3c9deed1\r\n") +
          u("XXH3：72dcb18b67a17dff\r\n") + u("XXH128：33119477ede5dcd5e9716427681d5860\r\n") +
          u("XXH64：8cb841db40e6ae83\r\n") + "\r\n");
}

// A box changed during a pass never gives the digest of part of a file: a digest set up at the
// start is fed every chunk; one checked only later gives its label alone; one clear at the end
// is not written.
TEST_F(VerifyJobTest, BoxChangedDuringAPass) {
  const Text path = dir.write("big.bin", test::patternBytes(kChunkSize + 4097));
  const Text wholeMd5 =
      asciiUpper(test::digestText(DigestAlgorithm::kMd5, test::patternBytes(kChunkSize + 4097)));

  const auto linesFrom = [](const Text& report, std::string_view label) {
    const size_t at = report.find(fromUtf8(label));
    return at == Text::npos ? Text("(none)") : report.substr(at, report.find('\r', at) - at);
  };

  {  // MD5 cleared when the reading starts, checked again before the end: the whole file.
    FakeWindow w;
    w.beforeOp = [&](const std::string& op) {
      if (op == "timer 50") w.set(OptionBox::kMd5, false);
      if (op == "timer 0") w.set(OptionBox::kMd5, true);
    };
    VerifyJob j;
    j.fileList = {path};
    runVerifyJob(j, w, stop);
    EXPECT_EQ(linesFrom(w.report, "MD5："), u("MD5：") + wholeMd5);
  }
  {  // SHA-1 and CRC-32 clear at the start, checked during the pass: label alone.
    FakeWindow w;
    w.set(OptionBox::kSha1, false);
    w.set(OptionBox::kCrc32, false);
    w.beforeOp = [&](const std::string& op) {
      if (op == "timer 50") {
        w.set(OptionBox::kSha1, true);
        w.set(OptionBox::kCrc32, true);
      }
    };
    VerifyJob j;
    j.fileList = {path};
    runVerifyJob(j, w, stop);
    EXPECT_EQ(linesFrom(w.report, "SHA1："), u("SHA1："));
    EXPECT_EQ(linesFrom(w.report, "CRC32："), u("CRC32："));
    EXPECT_EQ(linesFrom(w.report, "MD5："), u("MD5：") + wholeMd5);
  }
  {  // MD5 clear at the end of the pass: no line.
    FakeWindow w;
    w.beforeOp = [&](const std::string& op) {
      if (op == "timer 0") w.set(OptionBox::kMd5, false);
    };
    VerifyJob j;
    j.fileList = {path};
    runVerifyJob(j, w, stop);
    EXPECT_EQ(linesFrom(w.report, "MD5："), "(none)");
    EXPECT_EQ(j.filePercent.load(), 99 * 2 + 1);  // two chunks: 99, then 199
  }
}

// Whatever digests are chosen, and whether the file is small or spans chunks (and so is hashed
// on one thread or two), each digest covers every byte.
TEST_F(VerifyJobTest, DigestsOfEveryChoiceAndSize) {
  for (size_t size : {size_t{0}, size_t{1000}, size_t{300000}, size_t{2 * kChunkSize + 12345}}) {
    const Text content = test::patternBytes(size, 7);
    const Text path = dir.write("f.bin", content);
    const Text want[3] = {
        u("MD5：") + test::digestText(DigestAlgorithm::kMd5, content) + "\r\n",
        u("SHA1：") + test::digestText(DigestAlgorithm::kSha1, content) + "\r\n",
        u("CRC32：") + test::digestText(DigestAlgorithm::kCrc32, content) + "\r\n"};
    for (int choice = 1; choice < 8; ++choice) {
      FakeWindow w;
      w.boxes = {false, false, (choice & 1) != 0, (choice & 2) != 0, (choice & 4) != 0, false};
      VerifyJob j;
      j.fileList = {path};
      runVerifyJob(j, w, stop);
      for (int k = 0; k < 3; ++k) {
        const bool shown = w.report.find(want[k]) != Text::npos;
        EXPECT_EQ(shown, (choice & (1 << k)) != 0)
            << "size " << size << ", choice " << choice << ", digest " << k;
      }
    }
  }
}

// Files that exist but cannot be read to their end: an open refused, and a read that fails
// after the first chunk, on one thread (one digest) and on two (all three).
TEST_F(VerifyJobTest, FilesThatExistButCannotBeRead) {
  const Text refused = dir.write("locked.txt", "123456789");
  const Text failing = dir.write("bad-sector.bin", test::patternBytes(3 * kChunkSize));
  test::setLocalWriteTime(refused, 2012, 2, 17, 9, 5, 3);
  const test::FaultyFiles faults(refused, failing);
  const Text unreadable =
      u("MD5：无法读取\r\n") + u("SHA1：无法读取\r\n") + u("CRC32：无法读取\r\n");
  for (bool oneDigest : {false, true}) {
    FakeWindow w;
    w.boxes = {true, true, true, !oneDigest, !oneDigest, true};
    VerifyJob j;
    j.fileList = {faults.refused, faults.failing};
    runVerifyJob(j, w, stop);
    const Text digests = oneDigest ? u("MD5：无法读取\r\n") : unreadable;
    EXPECT_EQ(w.report.substr(0, w.report.find(u("文件名：bad"))),
              u("文件名：locked.txt\r\n") + u("文件路径：") + faults.refused + "\r\n" +
                  u("文件尺寸：9字节\r\n") + u("修改时间：2012年2月17日9时5分3秒\r\n") + digests +
                  "\r\n");
    EXPECT_NE(w.report.find(u("文件尺寸：31457280字节(30M)\r\n")), Text::npos);
    EXPECT_EQ(w.report.substr(w.report.size() - digests.size() - 2), digests + "\r\n");
    EXPECT_EQ(j.unreadableEntries, 2);
  }
}

// Once the run is stopped, nothing more is done: the cut block stays as it is, the counters keep
// their values and the caption its total. The same when the entries are hashed ahead of their
// blocks, over more entries than are hashed ahead at once.
TEST_F(VerifyJobTest, StopCutsTheRunAtAnyOperation) {
  const Text a = digitsFile();
  const std::vector<Text> list(kBatchWindow + 2, a);
  FakeWindow full;
  {
    VerifyJob j;
    j.fileList = list;
    StopMark never;
    runVerifyJob(j, full, never);
  }
  const size_t captionOp = static_cast<size_t>(
      std::find(full.ops.begin(), full.ops.end(), "caption") - full.ops.begin());
  for (bool ahead : {false, true}) {
    for (size_t stopAt = 0; stopAt < full.ops.size(); ++stopAt) {
      SCOPED_TRACE((ahead ? "hashed ahead, stop at " : "stop at ") + std::to_string(stopAt));
      FakeWindow w;
      StopMark s;
      w.stop = &s;
      size_t seen = 0;
      VerifyJob j;
      std::array<int32_t, 3> figuresAtStop{};
      const auto figures = [&j] {
        return std::array<int32_t, 3>{j.currentIndex.load(), j.fileCount.load(),
                                      j.filePercent.load()};
      };
      w.beforeOp = [&](const std::string&) {
        if (seen++ == stopAt) {
          s.stop();
          figuresAtStop = figures();
        }
      };
      j.fileList = list;
      j.verifiedTotal = 7;
      if (ahead) {
        HashAhead hashAhead(
            namedPaths(j.fileList, j.fileListUtf8),
            DigestSet{DigestAlgorithm::kMd5, DigestAlgorithm::kSha1, DigestAlgorithm::kCrc32}, s);
        runVerifyJob(j, w, s, &hashAhead);
      } else {
        runVerifyJob(j, w, s);
      }
      EXPECT_EQ(seen, stopAt + 1) << "an operation was attempted after the stop";
      EXPECT_EQ(w.ops, std::vector<std::string>(full.ops.begin(), full.ops.begin() + stopAt));
      EXPECT_EQ(figures(), figuresAtStop) << "a progress figure changed after the stop";
      if (stopAt <= captionOp) {
        EXPECT_EQ(j.verifiedTotal, 7);
        EXPECT_EQ(w.caption, "Sumwarden");
      }
    }
  }
}

}  // namespace
}  // namespace sw
