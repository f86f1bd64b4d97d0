// sumwarden-cli end to end: the real program over real files.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>

#include "cli/console_window.h"
#include "engine/verify_job.h"
#include "platform/code_page.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using test::runCommand;

Text u(std::string_view utf8) {
  return fromUtf8(utf8);
}

class CliTest : public testing::Test {
 protected:
  test::CommandResult cli(std::vector<std::string> args,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return runCommand(test::siblingProgram("sumwarden-cli"), args, env);
  }
  // Runs a bash script that sees the program as $0 and args as $@, its stderr in errFile().
  test::CommandResult cliFromBash(const std::string& script, std::vector<std::string> args) {
    args.insert(args.begin(), {"-c", script, test::siblingProgram("sumwarden-cli")});
    return runCommand("bash", args, {}, errFile());
  }
  std::string errFile() const { return dir.text("stderr"); }
  // The same path many times: a report far larger than the program's buffer and a pipe's.
  std::vector<std::string> manyEntries() const {
    return std::vector<std::string>(1000, dir.text("missing"));
  }
  test::TempDir dir;
};

TEST_F(CliTest, ReportsTheExampleFileExactly) {
  const Text path = dir.write("a.txt", "123456789");
  test::setLocalWriteTime(path, 2012, 2, 17, 9, 5, 3);
  const auto r = cli({path});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, u("文件名：a.txt\r\n") + u("文件路径：") + path + "\r\n" +
                       u("文件尺寸：9字节\r\n") + u("修改时间：2012年2月17日9时5分3秒\r\n") +
                       u("MD5：25F9E794323B453885F5181F1B624D0B\r\n") +
                       u("SHA1：F7C3BC1D808E04732ADF679965CCC34CA7AE3441\r\n") +
                       u("CRC32：CBF43926\r\n") + "\r\n");
}

TEST_F(CliTest, OptionsClearTheirBoxesAndUnreadableEntriesSetTheStatus) {
  const Text path = dir.write("-dash", "62");
  const Text missing = dir.text("missing");
  const auto r = cli(
      {"--no-time", "--no-md5", "--no-sha1", "--lowercase", "--no-version", "--", path, missing});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, u("文件名：-dash\r\n") + u("文件路径：") + path + "\r\n" +
                       u("文件尺寸：2字节\r\n") + u("CRC32：12D20A\r\n") + "\r\n" +
                       u("文件名：missing\r\n") + u("文件路径：") + missing + "\r\n" +
                       u("文件尺寸：文件不存在\r\n") + u("CRC32：无法读取\r\n") + "\r\n");
}

TEST_F(CliTest, Sha256AndSha512OptionsAddTheirLinesAfterCrc32) {
  const Text path = dir.write("a.txt", "123456789");
  const auto r = cli({"--no-time", "--no-md5", "--no-sha1", "--sha512", "--sha256", path});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, u("文件名：a.txt\r\n") + u("文件路径：") + path + "\r\n" +
                       u("文件尺寸：9字节\r\n") + u("CRC32：CBF43926\r\n") +
                       u("SHA256：15E2B0D3C33891EBB0F1EF609EC419420C20E320CE94C65FBC8C3312448EB225"
                         "\r\n") +
                       u("SHA512：D9E6762DD1C8EAF6D61B3C6192FC408D4D6D5F1176D0C29169BC24E71C3F274AD"
                         "27FCD5811B313D681F7E55EC02D73D499C95455B6B5BB503ACF574FBA8FFE85\r\n") +
                       "\r\n");
}

TEST_F(CliTest, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {{{}, 2}, {{"--bogus", "x"}, 2}, {{"--no-md5"}, 2}, {{"--"}, 2}, {{"--help"}, 0}};
  for (const auto& c : cases) {
    const auto r = cli(c.args);
    EXPECT_EQ(r.exitCode, c.status) << testing::PrintToString(c.args);
    if (c.status == 2) {
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_NE(cli({"--help"}).out.find("usage: sumwarden-cli"), std::string::npos);
}

// A write of the report that fails stops the run where it is: nothing after it is read.
TEST_F(CliTest, AFailedWriteStopsTheRun) {
  // The report is flushed before the pass over a file of 10 MiB starts.
  const Text large = dir.write("large", test::patternBytes(kChunkSize));
  const Text small = dir.write("small", "1");
  const struct {
    const char* what;
    std::FILE* stream;
  } cases[] = {
      {"a file open for reading, which refuses every write", std::fopen(small.c_str(), "rb")},
#ifndef _WIN32
      {"/dev/full, which takes the lines into the buffer and fails the flush",
       std::fopen("/dev/full", "wb")},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.stream, nullptr);
    std::setvbuf(c.stream, nullptr, _IOFBF, 1 << 16);
    VerifyJob job;
    job.fileList = {large, small};
    StopMark stop;
    {
      std::array<bool, 6> options;
      options.fill(true);
      ConsoleWindow window(job, options, c.stream, nullptr, stop);
      runVerifyJob(job, window, stop);
      window.finish();
      EXPECT_NE(window.writeError(), 0u);
    }
    std::fclose(c.stream);
    EXPECT_TRUE(stop.stopped());
    EXPECT_EQ(job.currentIndex.load(), 1);
    EXPECT_EQ(job.filePercent.load(), 0);  // no chunk of the large file was read
  }
}

#ifndef _WIN32
// A stdout that refuses the report: status 3 and one line on stderr with the system's reason,
// whether the write fails during the run or at the last flush.
TEST_F(CliTest, AReportThatCannotBeWrittenEndsWithStatus3) {
  const Text path = dir.write("a.txt", "123456789");
  const Text reason = systemErrorText(ENOSPC);
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{path}, "sumwarden-cli: cannot write the report: " + reason + "\n"},
      {manyEntries(), "sumwarden-cli: cannot write the report: " + reason + "\n"},
      {{"--help"}, "sumwarden-cli: cannot write the usage text: " + reason + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + ", " + std::to_string(c.args.size()) + " arguments");
    const auto r = cliFromBash(R"(exec "$0" "$@" >/dev/full)", c.args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(test::readFile(errFile()), c.line);
  }
}

// A reader that goes away ends the program as it does any console tool, without a word: by
// SIGPIPE, or with status 3 when the signal is ignored. A reader that reads all changes nothing.
TEST_F(CliTest, AClosedPipeEndsTheProgramQuietly) {
  const struct {
    const char* pipeline;
    std::string status;
  } cases[] = {
      {R"(env --default-signal=PIPE "$0" "$@" | head -c 1)", "141"},
      {R"(env --ignore-signal=PIPE "$0" "$@" | head -c 1)", "3"},
      {R"("$0" "$@" | cat)", "1"},  // the entries are missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pipeline);
    const auto r = cliFromBash(std::string(c.pipeline) + R"( >/dev/null; echo "${PIPESTATUS[0]}")",
                               manyEntries());
    EXPECT_EQ(r.out, c.status + "\n");
    EXPECT_EQ(test::readFile(errFile()), "");
  }
}
#endif

// Names in Chinese reach the report whole, also one whose second GBK byte is "\" (淺 is 0x9C 0x5C):
// only a real separator ends the folder part.
TEST_F(CliTest, ChineseNamesStayWhole) {
  const Text folder = dir.folder(u("校验测试"));
  const Text qian = u("淺.txt");
  if (activeCharRule() == CharRule::kDoubleByte) {
    ASSERT_EQ(qian.substr(0, 2), "\x9C\x5C");
  }
  std::vector<std::string> paths;
  for (const Text& name : {qian, u("中文名.bin"), u("表格.dat")}) {
    paths.push_back(folder + pathSeparator() + name);
    ASSERT_TRUE(test::writeFile(paths.back(), "123456789")) << toUtf8(paths.back());
  }
  paths.push_back(folder);
  const auto r = cli({"--no-time", "--no-md5", "--no-sha1", paths[0], paths[1], paths[2], folder});
  EXPECT_EQ(r.exitCode, 1);  // the folder has no content to read
  Text want;
  for (const std::string& p : paths) {
    const Text name =
        p.substr(p.size() - (p == folder ? u("校验测试") : p.substr(folder.size() + 1)).size());
    want += u("文件名：") + name + "\r\n" + u("文件路径：") + p + "\r\n" +
            (p == folder ? u("文件尺寸：0字节\r\n") + u("CRC32：无法读取\r\n")
                         : u("文件尺寸：9字节\r\n") + u("CRC32：CBF43926\r\n")) +
            "\r\n";
  }
  EXPECT_EQ(toUtf8(r.out), toUtf8(want));
}

// Under a GBK locale the labels are the GBK bytes, whatever the test process uses.
TEST_F(CliTest, LabelsFollowTheLocaleCharset) {
  const char* saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved ? saved : "C";
  const bool haveGbk = std::setlocale(LC_CTYPE, "zh_CN.GBK") != nullptr;
  std::setlocale(LC_CTYPE, restore.c_str());
  if (!haveGbk) GTEST_SKIP() << "the zh_CN.GBK locale is not installed";
  const Text path = dir.write("b", "");
  const auto r = cli({"--no-time", path}, {{"LC_ALL", "zh_CN.GBK"}});
  EXPECT_EQ(r.out.substr(0, 8), "\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xBA");  // 文件名：
}

}  // namespace
}  // namespace sw
