// sumwarden-cli end to end: the real program over real files.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <filesystem>

#include "cli/console_window.h"
#include "engine/hashing/hash_ahead.h"
#include "engine/report/hashing_pass.h"
#include "engine/report/verify_job.h"
#include "platform/code_page.h"
#include "platform/list_style.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "tests/faulty_files.h"
#include "tests/pe_fixture.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using test::runCommand;

constexpr SysError kNotFound = 2;  // ENOENT, ERROR_FILE_NOT_FOUND

// Of stderr, which is in text mode on Windows.
#ifdef _WIN32
constexpr const char* kStderrLineEnd = "\r\n";
#else
constexpr const char* kStderrLineEnd = "\n";
#endif

// Runs the job on the console window as the program does, the entries hashed ahead of their
// blocks or each in its own pass.
void runOnConsole(VerifyJob& job, ConsoleWindow& window, const StopMark& stop, bool ahead) {
  if (ahead) {
    HashAhead hashAhead(namedPaths(job.fileList, job.fileListUtf8), checkedDigests(window), stop);
    runVerifyJob(job, window, stop, &hashAhead);
  } else {
    runVerifyJob(job, window, stop);
  }
}

Text u(std::string_view utf8) {
  return fromUtf8(utf8);
}

class CliTest : public testing::Test {
 protected:
  test::CommandResult cli(std::vector<std::string> args,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return runCommand(test::siblingProgram("sumwarden-cli"), args, env, errFile());
  }
  // Runs a bash script that sees the program as $0 and args as $@, its stderr in errFile().
  test::CommandResult cliFromBash(const std::string& script, std::vector<std::string> args) {
    args.insert(args.begin(), {"-c", script, test::siblingProgram("sumwarden-cli")});
    return runCommand("bash", args, {}, errFile());
  }
  std::string errFile() const { return dir.text("stderr"); }
  // Runs the program in folder with args, its stderr in errFile().
  test::CommandResult cliIn(const Text& folder, std::vector<std::string> args) {
    args.insert(args.begin(), folder);
    return cliFromBash(R"(cd "$1" && shift && exec "$0" "$@")", args);
  }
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

// Each newer algorithm's option adds its line after the first five's, in the order of the rows
// whatever the order of the options; --lowercase applies to them too.
TEST_F(CliTest, NewerAlgorithmsOptionsAddTheirLinesAfterTheOthers) {
  const Text path = dir.write("a.txt", "123456789");
  const auto r = cli({"--no-time", "--no-md5", "--no-sha1", "--no-crc32", "--lowercase", "--xxh64",
                      "--xxh128", "--xxh3", "--blake3", "--blake2b", "--sha3-512", "--sha3-384",
                      "--sha3-256", "--sha384", "--sha256", path});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(
      r.out,
      u("文件名：a.txt\r\n") + u("文件路径：") + path + "\r\n" + u("文件尺寸：9字节\r\n") +
          u("SHA256：15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225\r\n") +
          u("SHA384：eb455d56d2c1a69de64e832011f3393d45f3fa31d6842f21af92d2fe469c499da5e3179847334a"
            "1"
            "8479c8d1dedea1be3\r\n") +
          u("SHA3-256：87cd084d190e436f147322b90e7384f6a8e0676c99d21ef519ea718e51d45f9c\r\n") +
          u("SHA3-"
            "384：8b90ede4d095409f1a12492c2520599683a9478dc70b7566d23b3e41ece8538c6cde92382a5e3"
            "8786490375c54672abf\r\n") +
          u("SHA3-"
            "512：e1e44d20556e97a180b6dd3ed7ae5c465cafd553fa8747dca038fb95635b77a37318f7ddf7aec"
            "1f6c3c14bb160ba2497007decf38dd361cab199e3b8c8fe1f5c\r\n") +
          u("BLAKE2b：f5ab8bafa6f2f72b431188ac38ae2de7bb618fb3d38b6cbf639defcdd5e10a86b22fccff571da"
            "37"
            "e42b23b80b657ee4d936478f582280a87d6dbb1da73f5c47d\r\n") +
          u("BLAKE3：b7d65b48420d1033cb2595293263b6f72eabee20d55e699d0df1973b3c9deed1\r\n") +
          u("XXH3：72dcb18b67a17dff\r\n") + u("XXH128：33119477ede5dcd5e9716427681d5860\r\n") +
          u("XXH64：8cb841db40e6ae83\r\n") + "\r\n");
  // The usage names every option and list format.
  const auto help = cli({"--help"});
  for (const char* option :
       {"--sha384", "--sha3-256", "--blake2b", "--blake3", "--xxh3", "--xxh128", "--xxh64", "b3sum",
        "b2sum", "xxh128sum", "xxh64sum", "sha3-512sum"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST_F(CliTest, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {{{}, 2},
               {{"--bogus", "x"}, 2},
               {{"--no-md5"}, 2},
               {{"--"}, 2},
               {{"--help"}, 0},
               {{"--format=sha224sum", "x"}, 2},
               {{"--format=md5sum", "--no-md5", "x"}, 2},
               {{"--format=sfv"}, 2}};
  for (const auto& c : cases) {
    const auto r = cli(c.args);
    EXPECT_EQ(r.exitCode, c.status) << testing::PrintToString(c.args);
    if (c.status == 2) {
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_NE(cli({"--help"}).out.find("usage: sumwarden-cli"), std::string::npos);
  // An unknown option: one line and a hint, not the whole usage.
  EXPECT_EQ(cli({"--bogus", "x"}).exitCode, 2);
  EXPECT_EQ(test::readFile(errFile()),
            std::string("sumwarden-cli: unknown option --bogus") + kStderrLineEnd +
                "Try 'sumwarden-cli --help' for more information." + kStderrLineEnd);
  // --version answers whatever else is given, in either mode.
  for (const auto& args : {std::vector<std::string>{"--version"}, {"-c", "--version", "x"}}) {
    const auto r = cli(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find("sumwarden-cli (Sumwarden) "), 0u) << r.out;
  }
}

// Lists: an entry that cannot be read (missing, or a folder without -r) gets a line on stderr
// instead of its line, and the status 1; the others are listed in the order given.
TEST_F(CliTest, ListsLeaveOutWhatCannotBeRead) {
  const Text a = dir.write("a.txt", "123456789");
  const Text missing = dir.text("missing");
  const Text folder = dir.folder("folder");
  const auto r = cli({"--format=md5sum", missing, a, folder, a});
  EXPECT_EQ(r.exitCode, 1);
  const std::string line =
      "25f9e794323b453885f5181f1b624d0b  " + toUtf8(a) + std::string(listStyle().lineEnd);
  EXPECT_EQ(r.out, line + line);
  const std::string err = test::readFile(errFile());
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("cannot read " + missing + ": " + systemErrorText(kNotFound)),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("cannot read " + folder + ": "), std::string::npos) << err;
}

// -r: each folder given becomes the files below it, in byte order of their names, a
// subfolder's files at its place; a file given stays as it is. The report takes the same files.
TEST_F(CliTest, RecursiveListsFilesInNameOrderDepthFirst) {
  const Text tree = dir.folder("tree");
  const Text s = pathSeparator();
  for (const char* sub : {"a", "a/y", "中文"}) {
    ASSERT_TRUE(test::makeFolder(tree + s + u(sub)));
  }
  std::vector<std::string> names = {"b", "a-c", "Z", "a/z", "a/y/x", "中文/f"};
  for (const std::string& n : names) {
    std::string native = u(n);
    std::replace(native.begin(), native.end(), '/', s[0]);
    ASSERT_TRUE(test::writeFile(tree + s + native, n));
  }
  // Byte order, not the order of letters: "Z" < "a" < "a-c" < "b" < "中文"; the folder a comes
  // before "a-c" as "a" < "a-c".
  const std::vector<std::string> order = {"Z", "a/y/x", "a/z", "a-c", "b", "中文/f"};
  // The list names a file as the folder given, the platform's separator, and its path below.
  const auto listed = [&](const std::string& below) {
    std::string name = below;
    std::replace(name.begin(), name.end(), '/', s[0]);
    return toUtf8(tree) + s + name;
  };
  std::string want;
  for (const std::string& n : order) {
    want += test::digestText(DigestAlgorithm::kSha1, n) + "  " + listed(n) +
            std::string(listStyle().lineEnd);
  }
  want += test::digestText(DigestAlgorithm::kSha1, "b") + "  " + listed("b") +
          std::string(listStyle().lineEnd);
  const auto r = cli({"--format=sha1sum", "-r", tree, tree + s + "b"});
  EXPECT_EQ(r.exitCode, 0) << test::readFile(errFile());
  EXPECT_EQ(r.out, want);

  const auto report =
      cli({"--recursive", "--no-time", "--no-version", "--no-md5", "--no-sha1", tree});
  EXPECT_EQ(report.exitCode, 0);
  std::vector<std::string> paths;
  const Text label = u("文件路径：") + tree + s;
  for (size_t at = 0; (at = report.out.find(label, at)) != std::string::npos;) {
    at += label.size();
    paths.push_back(toUtf8(report.out.substr(at, report.out.find('\r', at) - at)));
  }
  std::vector<std::string> wantPaths;
  for (std::string n : order) {
    std::replace(n.begin(), n.end(), '/', s[0]);
    wantPaths.push_back(n);
  }
  EXPECT_EQ(paths, wantPaths);
}

// A write of the report that fails stops the run where it is: nothing after it is read by the
// pass, and no later block is begun, also when the entries are hashed ahead.
TEST_F(CliTest, AFailedWriteStopsTheRun) {
  // The report is flushed before the pass over a file of 10 MiB starts.
  const Text large = dir.write("large", test::patternBytes(kChunkSize));
  const Text small = dir.write("small", "1");
  const struct {
    const char* what;
    const char* mode;
  } streams[] = {
      {"a file open for reading, which refuses every write", "rb"},
#ifndef _WIN32
      {"/dev/full, which takes the lines into the buffer and fails the flush", "wb"},
#endif
  };
  for (bool ahead : {false, true}) {
    for (const auto& c : streams) {
      SCOPED_TRACE(std::string(c.what) + (ahead ? ", hashed ahead" : ""));
      std::FILE* stream =
          std::fopen(std::string_view(c.mode) == "rb" ? small.c_str() : "/dev/full", c.mode);
      ASSERT_NE(stream, nullptr);
      std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
      VerifyJob job;
      job.fileList = {large, small, small, small, small, small};
      StopMark stop;
      {
        std::array<bool, 6> options;
        options.fill(true);
        ConsoleWindow window(job, options, stream, nullptr, stop);
        runOnConsole(job, window, stop, ahead);
        window.finish();
        EXPECT_NE(window.writeError(), 0u);
      }
      std::fclose(stream);
      EXPECT_TRUE(stop.stopped());
      EXPECT_EQ(job.currentIndex.load(), 1);
      EXPECT_EQ(job.filePercent.load(), 0);  // no chunk of the large file was counted
    }
  }
}

// The program hashes the entries ahead of their blocks: its report is, byte for byte, the one
// of the run that hashes each entry in its own pass, over every kind of entry, in the order
// given, with the console's options.
TEST_F(CliTest, ManyEntriesGiveTheReportOfTheirPassesInOrder) {
  const std::vector<Text> paths = {
      dir.write("large", test::patternBytes(kChunkSize + 3, 1)),
      dir.write("empty", ""),
      dir.text("missing"),
      dir.write("a.txt", "123456789"),
      dir.folder("folder"),
      dir.write("blocks", test::patternBytes(300000, 2)),
      dir.write("b.txt", "1"),
      dir.write("c.txt", "22"),
  };
  const struct {
    std::vector<std::string> options;
    std::array<bool, kOptionBoxCount> boxes;
  } cases[] = {
      {{}, {true, true, true, true, true, true, false, false}},
      {{"--no-time", "--sha256", "--sha512", "--lowercase", "--no-sha1"},
       {true, false, true, false, true, false, true, true}},
      {{"--no-md5", "--no-sha1", "--no-crc32"},
       {true, true, false, false, false, true, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), paths.begin(), paths.end());
    const auto r = cli(args);
    EXPECT_EQ(r.exitCode, 1);  // the missing entry and the folder

    const Text serialFile = dir.text("serial-report");
    std::FILE* stream = std::fopen(serialFile.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    VerifyJob job;
    job.fileList = paths;
    StopMark stop;
    {
      ConsoleWindow window(job, c.boxes, stream, nullptr, stop);
      runVerifyJob(job, window, stop);
      window.finish();
    }
    std::fclose(stream);
    EXPECT_EQ(job.unreadableEntries, 2);
    EXPECT_EQ(r.out, test::readFile(serialFile));
  }
}

#ifndef _WIN32
// Lists that sumwarden-cli writes are the lists the real tools write, and the real tools check
// them: Chinese names, spaces, and the names coreutils escapes (a backslash, a line feed).
TEST_F(CliTest, ListsRoundTripThroughTheRealTools) {
  const Text folder = dir.folder("files");
  const std::vector<std::string> plain = {"中文名.txt", "with space.bin", "空 格.dat", "empty"};
  const std::vector<std::string> escaped = {"back\\slash", "line\nfeed"};
  int seed = 0;
  for (const auto& names : {plain, escaped}) {
    for (const std::string& n : names) {
      ASSERT_TRUE(
          test::writeFile(folder + "/" + n, n == "empty" ? "" : test::patternBytes(5000, ++seed)));
    }
  }
  // Which of the odd names a tool lists so that they read back: both, escaped as coreutils does;
  // the backslash alone, as xxhsum writes names as they are; neither (rhash takes a backslash
  // for a folder separator and writes a line feed as it is; SFV has no escapes).
  enum OddNames { kEscaped, kBackslash, kNeither };
  const struct {
    const char* format;
    const char* tool;
    OddNames odd;
  } cases[] = {
      {"md5sum", "md5sum", kEscaped},
      {"sha1sum", "sha1sum", kEscaped},
      {"sha256sum", "sha256sum", kEscaped},
      {"sha512sum", "sha512sum", kEscaped},
      {"sfv", "rhash --sfv", kNeither},
      {"sha384sum", "sha384sum", kEscaped},
      {"b2sum", "b2sum", kEscaped},
      {"b3sum", "b3sum", kEscaped},
      {"xxh128sum", "xxhsum -H2", kBackslash},
      {"xxh3sum", "xxhsum -H3", kBackslash},
      {"xxh64sum", "xxhsum -H1", kBackslash},
      {"xxh64sum", "xxhsum", kBackslash},
      {"sha3-256sum", "rhash --sha3-256", kNeither},
      {"sha3-384sum", "rhash --sha3-384", kNeither},
      {"sha3-512sum", "rhash --sha3-512", kNeither},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<std::string> names = plain;
    if (c.odd == kEscaped) names.insert(names.end(), escaped.begin(), escaped.end());
    if (c.odd == kBackslash) names.push_back(escaped[0]);
    std::vector<std::string> args = {std::string("--format=") + c.format};
    args.insert(args.end(), names.begin(), names.end());
    const auto ours = cliIn(folder, args);
    ASSERT_EQ(ours.exitCode, 0) << test::readFile(errFile());
    ASSERT_TRUE(test::writeFile(dir.text("list"), ours.out));
    // The tool checks the list in the folder, and writes the same lines itself.
    std::vector<std::string> toolArgs = {folder, dir.text("list")};
    toolArgs.insert(toolArgs.end(), names.begin(), names.end());
    const auto check =
        cliFromBash(std::string(R"(cd "$1" && )") + c.tool +
                        R"( -c "$2" >/dev/null && shift 2 && )" + c.tool + R"( "$@")",
                    toolArgs);
    EXPECT_EQ(check.exitCode, 0) << test::readFile(errFile());
    if (std::string(c.format) != "sfv") {
      EXPECT_EQ(ours.out, check.out);
    } else {  // rhash's SFV: its own comment lines, then the same lines
      EXPECT_EQ(ours.out.substr(ours.out.find('\n') + 1),
                check.out.substr(check.out.find("\n" + names[0]) + 1));
    }
  }
}

// "-" is standard input read as a file, whatever it is (a pipe, a redirected file): --format
// writes the line coreutils' tools write for it, byte for byte; the report's block shows its
// name and path as "-" and its digests, without size and time lines, which it has none of; a
// file named "-" is not read in its place.
TEST_F(CliTest, ADashIsStandardInputReadAsAFile) {
  const Text data = dir.write("data", test::patternBytes(300000, 9));
  for (const char* feed : {R"(cat "$1" | )", R"(< "$1" )"}) {
    for (const auto& [format, tool] :
         {std::pair{"md5sum", "md5sum"}, {"sha256sum", "sha256sum"}, {"b2sum", "b2sum"}}) {
      SCOPED_TRACE(std::string(feed) + format);
      const auto ours =
          cliFromBash(std::string(feed) + R"("$0" --format=)" + format + " -", {data});
      EXPECT_EQ(ours.exitCode, 0) << test::readFile(errFile());
      const auto theirs = runCommand("bash", {"-c", std::string(feed) + tool + " -", "bash", data});
      EXPECT_EQ(ours.out, theirs.out);
      EXPECT_NE(theirs.out.find("  -\n"), std::string::npos) << theirs.out;
    }
  }
  const Text folder = dir.folder("here");
  ASSERT_TRUE(test::writeFile(folder + "/-", "not standard input"));
  const auto line = cliFromBash(R"(cd "$1" && printf abc | "$0" --format=sha256sum -)", {folder});
  EXPECT_EQ(line.out, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  -\n");
  const auto report = cliFromBash(R"(cd "$1" && printf abc | "$0" --sha256 - ./-)", {folder});
  EXPECT_EQ(report.exitCode, 0) << test::readFile(errFile());
  EXPECT_EQ(report.out.substr(0, report.out.find("\r\n\r\n") + 4),
            u("文件名：-\r\n") + u("文件路径：-\r\n") +
                u("MD5：900150983CD24FB0D6963F7D28E17F72\r\n") +
                u("SHA1：A9993E364706816ABA3E25717850C26C9CD0D89D\r\n") + u("CRC32：352441C2\r\n") +
                u("SHA256：BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\r\n") +
                "\r\n");
  // The file named "-" keeps its own block, with its size.
  EXPECT_NE(report.out.find(u("文件路径：./-\r\n") + u("文件尺寸：18字节\r\n")), std::string::npos)
      << report.out;
}

// -r below a folder: a symbolic link to a folder is not followed, one to a file is a file, a
// pipe is left out; a folder that cannot be listed gets a line on stderr and the status 1.
TEST_F(CliTest, RecursiveSkipsLinksToFoldersAndSaysWhichFoldersItCannotList) {
  const Text tree = dir.folder("tree");
  ASSERT_TRUE(test::makeFolder(tree + "/sub"));
  ASSERT_TRUE(test::makeFolder(tree + "/closed"));
  ASSERT_TRUE(test::writeFile(tree + "/sub/f", "1"));
  ASSERT_TRUE(test::writeFile(tree + "/closed/hidden", "2"));
  ASSERT_TRUE(test::writeFile(tree + "/z", "3"));
  std::filesystem::create_directory_symlink("sub", tree + "/linked-folder");
  std::filesystem::create_symlink("z", tree + "/linked-file");
  ASSERT_EQ(mkfifo((tree + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(chmod((tree + "/closed").c_str(), 0), 0);
  // As root the closed folder would still open: run as nobody then.
  const std::string asUser =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const auto r = cliFromBash(asUser + R"("$0" --format=md5sum -r "$@")", {tree});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, test::digestText(DigestAlgorithm::kMd5, "3") + "  " + tree + "/linked-file\n" +
                       test::digestText(DigestAlgorithm::kMd5, "1") + "  " + tree + "/sub/f\n" +
                       test::digestText(DigestAlgorithm::kMd5, "3") + "  " + tree + "/z\n");
  EXPECT_EQ(test::readFile(errFile()),
            "sumwarden-cli: cannot list " + tree + "/closed: " + systemErrorText(EACCES) + "\n");
  chmod((tree + "/closed").c_str(), 0755);
}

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
      {{"--format=sha512sum", path}, "sumwarden-cli: cannot write the list: " + reason + "\n"},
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

// The report's lines as the window would hold them: a line ends in CR LF, and no other control
// byte is left. -1 when a control byte stands anywhere else.
int reportLineCount(const std::string& report) {
  int lines = 0;
  for (size_t i = 0; i < report.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(report[i]);
    if (c == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
      ++lines;
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      return -1;
    }
  }
  return lines;
}

// Version fields that hold line breaks and terminal sequences cannot forge a digest line or
// reach the terminal: each control character is shown as "\x..", and the block keeps its lines.
TEST_F(CliTest, HostileVersionFieldsAreShownNotObeyed) {
  const std::string zeros(32, '0');
  const auto image = [](const std::string& description, const std::string& version) {
    test::VersionDesc desc;
    desc.tables = {{"080404b0", {{"FileDescription", description}, {"FileVersion", version}}}};
    desc.translations = std::vector<uint32_t>{test::translation(0x0804, 1200)};
    const Bytes bytes = test::buildPe(desc).bytes;
    return std::string(bytes.begin(), bytes.end());
  };
  const Text plain = dir.write("plain.exe", image("tool", "1.2.3.4"));
  const Text forged = dir.write("forged.exe", image("\r\nMD5：" + zeros + "\r\n",
                                                    "\x1B]0;owned\x07"
                                                    "1.0\x7F"));
  const auto base = cli({"--no-time", plain});
  const auto r = cli({"--no-time", forged});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(reportLineCount(r.out), reportLineCount(base.out));
  EXPECT_GT(reportLineCount(r.out), 0) << r.out;
  EXPECT_NE(r.out.find(u("文件描述：\\x0D\\x0AMD5：") + zeros + "\\x0D\\x0A\r\n"),
            std::string::npos)
      << toUtf8(r.out);
  EXPECT_NE(r.out.find(u("文件版本：\\x1B]0;owned\\x071.0\\x7F\r\n")), std::string::npos);
}

#ifndef _WIN32
// A POSIX name may hold any byte but "/": its line breaks and ESC are shown in the report, the
// list written of it names it whole, and its result line of --check is one visible line.
TEST_F(CliTest, HostileNamesAreShownInTheReportAndInCheckResults) {
  const std::string name = "a\nMD5\xEF\xBC\x9A" + std::string(32, '0') + "\r\x1B[2Jb";
  const Text path = dir.write(name, "123456789");
  const auto r = cli({"--no-time", "--no-version", "--no-sha1", "--no-crc32", path});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(reportLineCount(r.out), 5) << r.out;
  EXPECT_NE(r.out.find(u("文件名：a\\x0AMD5：") + std::string(32, '0') + "\\x0D\\x1B[2Jb\r\n"),
            std::string::npos)
      << r.out;

  const auto list = cli({"--format=md5sum", path});
  ASSERT_EQ(list.exitCode, 0);
  const Text listPath = dir.write("list.md5", list.out);
  const auto checked = cli({"--check", listPath});
  EXPECT_EQ(checked.exitCode, 0) << test::readFile(errFile());
  // One line: the name as the list writes it (coreutils' escapes), the ESC shown.
  EXPECT_EQ(checked.out, path.substr(0, path.size() - name.size()) + u("a\\nMD5：") +
                             std::string(32, '0') + u("\\r\\x1B[2Jb：一致\n"));
}
#endif

// A file whose size changes while it is read keeps its report lines, digests of the bytes read
// included; a warning on stderr names it.
TEST_F(CliTest, AFileResizedWhileReadIsWarnedOf) {
  const Text other = dir.write("b.txt", "123456789");
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "hashed ahead" : "hashed in its pass");
    const Text path = dir.write("growing.bin", test::patternBytes(1 << 20, 3));
    test::ResizedWhileRead resizing(path, 1 << 21);
    std::FILE* report = std::tmpfile();
    std::FILE* warnings = std::tmpfile();
    ASSERT_TRUE(report && warnings);
    VerifyJob job;
    job.fileList = {path, other};
    StopMark stop;
    {
      std::array<bool, 6> options{false, false, true, false, false, true};
      ConsoleWindow window(job, options, report, nullptr, stop);
      window.setWarnings(warnings);
      runOnConsole(job, window, stop, ahead);
      window.finish();
    }
    const auto contentOf = [](std::FILE* f) {
      std::string out(static_cast<size_t>(std::ftell(f)), '\0');
      std::rewind(f);
      out.resize(std::fread(out.data(), 1, out.size(), f));
      std::fclose(f);
      return out;
    };
    const std::string out = contentOf(report), warned = contentOf(warnings);
    EXPECT_TRUE(resizing.resized);
    EXPECT_EQ(job.unreadableEntries, 0);
    EXPECT_EQ(out.find(u("无法读取")), std::string::npos) << out;
    EXPECT_EQ(warned, "sumwarden-cli: " + path + ": " + u("读取时文件大小改变") + "\n");
  }
}

}  // namespace
}  // namespace sw
