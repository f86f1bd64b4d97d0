// sumwarden-cli --check end to end: the real program over real lists and files, the lists
// written by the real tools where the platform has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "engine/hashing/digests.h"
#include "platform/code_page.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace sw {
namespace {

Text u(std::string_view utf8) {
  return fromUtf8(utf8);
}

// Of stdout and of stderr, which is in text mode on Windows.
#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

struct Line {
  Text name;           // as the output shows it
  const char* result;  // UTF-8
};

// The output for these lines: NAME：RESULT, one a line.
Text outputOf(const std::vector<Line>& lines) {
  Text out;
  for (const Line& l : lines) out += l.name + u("：") + u(l.result) + kLineEnd;
  return out;
}

// The head of a list's results when several lists are checked.
Text headOf(const Text& list) {
  return "==> " + list + " <==" + kLineEnd;
}

class CliCheckTest : public testing::Test {
 protected:
  test::CommandResult check(std::vector<std::string> args) {
    args.insert(args.begin(), "--check");
    return test::runCommand(test::siblingProgram("sumwarden-cli"), args, {}, errFile());
  }
  std::string errFile() const { return dir.text("stderr"); }
  std::string err() const { return test::readFile(errFile()); }
  // A file in the data folder.
  Text put(const Text& name, std::string_view bytes) {
    const Text path = data + pathSeparator() + name;
    EXPECT_TRUE(test::writeFile(path, bytes)) << toUtf8(path);
    return path;
  }
  Text listAt(const Text& name, std::string_view bytes) { return put(name, bytes); }
  static std::string md5(std::string_view bytes) {
    return test::digestText(DigestAlgorithm::kMd5, bytes);
  }
  // The list that tool (a command line of the shell) writes of the names, run in the data folder,
  // kept there as "listN" (N: the lists made so far), a name that says nothing of its algorithm;
  // appended to lists.
  void listByTool(const std::string& tool, const std::vector<std::string>& names,
                  std::vector<std::string>& lists) {
    std::string script = "cd \"$0\" && ";
    script += tool;
    script += " -- \"$@\" 2>/dev/null";
    std::vector<std::string> args = {"-c", script, data};
    args.insert(args.end(), names.begin(), names.end());
    const auto made = test::runCommand("bash", args);
    ASSERT_EQ(made.exitCode, 0) << tool;
    lists.push_back(listAt("list" + std::to_string(lists.size()), made.out));
  }

  test::TempDir dir;
  const Text data = dir.folder("data");
};

TEST_F(CliCheckTest, OutputQuietModeAndExitStatus) {
  put("a.txt", "abc");
  put("b.txt", "abc");
  put("c.txt", "abc");
  const Text list = listAt("SUMS", "; a comment\n" + md5("abc") + "  a.txt\n" + "junk line\n" +
                                       md5("abd") + "  b.txt\n" + md5("abc") + "  gone.txt\n" +
                                       "\n" + "another junk line\n" + md5("abc") + " *c.txt\n");
  auto r = check({list});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(
      r.out,
      outputOf(
          {{"a.txt", "一致"}, {"b.txt", "不一致"}, {"gone.txt", "文件不存在"}, {"c.txt", "一致"}}));
  EXPECT_EQ(err(), "sumwarden-cli: " + list + ": 2 lines are not checksum lines" + kLineEnd +
                       u("一致2个，不一致1个，文件不存在1个，无法读取0个") + kLineEnd);

  r = check({"--quiet", "--", list});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, outputOf({{"b.txt", "不一致"}, {"gone.txt", "文件不存在"}}));

  // Every entry matches: status 0, and --quiet leaves only the summary.
  const Text good = listAt("GOOD.md5", md5("abc") + "  a.txt\n" + md5("abc") + "  c.txt\n");
  r = check({good, "--quiet"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(err(), u("一致2个，不一致0个，文件不存在0个，无法读取0个") + kLineEnd);
}

// Usage errors, a list that cannot be read and a list without any checksum line give status 2
// and a message; the other lists are still checked and counted in the one summary.
TEST_F(CliCheckTest, ListErrorsAndUsageErrors) {
  put("a.txt", "abc");
  const Text good = listAt("a.md5", md5("abc") + "  a.txt\n");
  const Text empty = listAt("empty.md5", "no checksums here\n\n");
  const Text missing = data + pathSeparator() + "missing.md5";
  const auto r = check({missing, good, empty, good});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, headOf(missing) + headOf(good) + outputOf({{"a.txt", "一致"}}) + headOf(empty) +
                       headOf(good) + outputOf({{"a.txt", "一致"}}));
  const std::string e = err();
  EXPECT_EQ(e.find("sumwarden-cli: " + missing + ": "), 0u) << e;
  // Appended piece by piece: GCC 12 at -O3 warns of an overlapping copy in "x" + s that cannot
  // happen.
  std::string tail = kLineEnd;
  tail += "sumwarden-cli: " + empty + ": no checksum lines" + kLineEnd;
  tail += u("一致2个，不一致0个，文件不存在0个，无法读取0个") + kLineEnd;
  EXPECT_NE(e.find(tail), std::string::npos) << e;

  const struct {
    std::vector<std::string> args;
    bool wholeUsage;  // else one line and a hint
  } usage[] = {{{"--check"}, true},
               {{"-c", "--quiet"}, true},
               {{"-c", "--no-md5", good}, false},
               {{"--check", "--bogus", good}, false}};
  for (const auto& c : usage) {
    const auto r2 = test::runCommand(test::siblingProgram("sumwarden-cli"), c.args, {}, errFile());
    EXPECT_EQ(r2.exitCode, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(r2.out, "");
    if (c.wholeUsage) {
      EXPECT_NE(err().find("usage: sumwarden-cli -c|--check"), std::string::npos);
    } else {
      EXPECT_EQ(err(), "sumwarden-cli: unknown option with --check: " + c.args[1] + kLineEnd +
                           "Try 'sumwarden-cli --help' for more information." + kLineEnd);
    }
  }
  // After "--" a "-c" is a path, not the mode.
  EXPECT_EQ(test::runCommand(test::siblingProgram("sumwarden-cli"), {"--", "-c"}).exitCode, 1);
}

// One stray line is warned of as two are; a list that cannot be read decides the status (2) over
// a mismatch in another list (1), whose lines and counts still come.
TEST_F(CliCheckTest, OneStrayLineAndAnUnreadableListBesideAMismatch) {
  put("a.txt", "abc");
  const Text stray = listAt("stray.md5", md5("abc") + "  a.txt\n" + "stray line\n");
  auto r = check({stray});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(err(), "sumwarden-cli: " + stray + ": 1 line is not a checksum line" + kLineEnd +
                       u("一致1个，不一致0个，文件不存在0个，无法读取0个") + kLineEnd);

  const Text differs = listAt("differs.md5", md5("abd") + "  a.txt\n");
  const Text missing = data + pathSeparator() + "missing.md5";
  for (const auto& order : {std::vector<std::string>{missing, differs}, {differs, missing}}) {
    r = check(order);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out,
              headOf(order[0]) + (order[0] == differs ? outputOf({{"a.txt", "不一致"}}) : "") +
                  headOf(order[1]) + (order[1] == differs ? outputOf({{"a.txt", "不一致"}}) : ""));
    EXPECT_NE(err().find(u("一致0个，不一致1个")), std::string::npos) << err();
  }
}

// The lists a Windows program writes: UTF-8 (with or without its mark), UTF-16 LE, and the ANSI
// code page (GBK); Chinese names, "/" and "\" between folders on Windows.
TEST_F(CliCheckTest, ListsInEachEncoding) {
  const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87.txt";  // 中文.txt
  const std::string gbkName = "\xB1\xED\xB8\xF1.txt";           // 表格.txt in GBK
  put(u(zhongwen), "abc");
  put(gbkName, "abc");
  const std::string utf8Line = "MD5 (" + zhongwen + ") = " + md5("abc") + "\r\n";
  std::u16string utf16 = u"\uFEFF" + utf8ToUtf16(utf8Line + zhongwen + " 352441C2\r\n");
  std::string utf16Bytes;
  for (char16_t c : utf16) {
    utf16Bytes += static_cast<char>(c & 0xFF);
    utf16Bytes += static_cast<char>(c >> 8);
  }
  const struct {
    const char* what;
    std::string list;
    std::vector<Line> want;
  } cases[] = {
      {"UTF-8", utf8Line, {{u(zhongwen), "一致"}}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8Line, {{u(zhongwen), "一致"}}},
      {"UTF-16 LE", utf16Bytes, {{u(zhongwen), "一致"}, {u(zhongwen), "一致"}}},
      // Shown as the list writes it, in the code page: GBK under code page 936.
      {"GBK", md5("abc") + "  " + gbkName + "\r\n", {{gbkName, "一致"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Under a UTF-8 locale a GBK list is read as GB18030 (AListFromChineseWindowsIsReadAsGb18030).
    if (std::string_view(c.what) == "GBK" && activeCharRule() == CharRule::kSingleByte) continue;
    const auto r = check({listAt("list.md5", c.list)});
    EXPECT_EQ(r.exitCode, 0) << err();
    EXPECT_EQ(toUtf8(r.out), toUtf8(outputOf(c.want)));
  }
}

#ifdef _WIN32
TEST_F(CliCheckTest, WindowsNamesSeparatorsAndCharactersBeyondTheCodePage) {
  test::makeFolder(data + "\\sub");
  put("sub\\x.txt", "abc");
  // Thai letters: no East Asian code page holds them; the file opens by its short path.
  const std::string thai = "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2.txt";
  {
    const std::u16string name = utf8ToUtf16(thai);
    const std::wstring path =
        dir.path().wstring() + L"\\data\\" + std::wstring(name.begin(), name.end());
    const HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, "abc", 3, &n, nullptr);
    CloseHandle(h);
  }
  const auto r = check({listAt("SUMS", md5("abc") + "  sub/x.txt\n" + md5("abc") +
                                           "  sub\\x.txt\n" + md5("abc") + "  " + thai + "\n")});
  EXPECT_EQ(r.exitCode, 0) << err();
  EXPECT_EQ(r.out, outputOf({{"sub/x.txt", "一致"}, {"sub\\x.txt", "一致"}, {u(thai), "一致"}}));
}
#endif

#ifndef _WIN32
// Lists written by the real tools, verified in another folder than the current one; then one
// file changed and one removed.
TEST_F(CliCheckTest, ListsWrittenByTheRealTools) {
  ASSERT_EQ(test::runCommand("bash", {"-c", "command -v rhash"}).exitCode, 0)
      << "rhash is not installed (scripts/deps.sh installs it)";
  const std::vector<std::string> plain = {"a b.txt", "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D.txt",
                                          "changed.txt", "gone.txt"};
  // coreutils escapes these in its lists; rhash cannot write them.
  const std::vector<std::string> odd = {"back\\slash", "new\nline"};
  for (const auto& names : {plain, odd}) {
    for (const std::string& n : names) put(n, "content of " + n);
  }
  const struct {
    const char* tool;
    bool escapes;  // the tool escapes names as coreutils does
  } tools[] = {
      {"md5sum", true},
      {"sha256sum", true},
      {"sha1sum --tag", true},
      {"sha512sum", true},
      {"rhash --sfv", false},
      {"rhash --bsd --sha256", false},
      {"rhash --bsd --md5 --crc32", false},
  };
  std::vector<std::string> lists;
  for (const auto& t : tools) {
    std::vector<std::string> names = plain;
    if (t.escapes) names.insert(names.end(), odd.begin(), odd.end());
    ASSERT_NO_FATAL_FAILURE(listByTool(t.tool, names, lists));
  }
  put("changed.txt", "changed");
  ASSERT_EQ(std::remove((data + "/gone.txt").c_str()), 0);

  for (size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE(tools[i].tool);
    const int perName = std::string(tools[i].tool).find("--crc32") != std::string::npos ? 2 : 1;
    std::vector<Line> want;
    for (const std::string& n : plain) {
      const char* result = n == "changed.txt" ? "不一致" : n == "gone.txt" ? "文件不存在" : "一致";
      for (int k = 0; k < perName; ++k) want.push_back({n, result});
    }
    if (tools[i].escapes)
      want.insert(want.end(), {{"back\\\\slash", "一致"}, {"new\\nline", "一致"}});
    const auto r = check({lists[i]});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, outputOf(want));
  }
}

// The lists of the newer algorithms as their tools write them, in files named "listN" that say
// nothing: the tag decides, or the first entry that matches one of the candidates of its length
// settles the list's algorithm. An intact file never comes out 不一致 for the choice.
TEST_F(CliCheckTest, ListsOfTheNewerAlgorithmsWrittenByTheirTools) {
  for (const char* tool : {"b3sum", "b2sum", "xxhsum", "rhash", "openssl"}) {
    ASSERT_EQ(test::runCommand("bash", {"-c", std::string("command -v ") + tool}).exitCode, 0)
        << tool << " is not installed (scripts/deps.sh installs it)";
  }
  const std::vector<std::string> plain = {"a b.txt", "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D.txt",
                                          "changed.txt", "gone.txt"};
  const std::vector<std::string> backslash = {"back\\slash"};
  const std::vector<std::string> lineFeed = {"new\nline"};
  for (const auto& names : {plain, backslash, lineFeed}) {
    for (const std::string& n : names) put(n, "content of " + n);
  }
  const struct {
    const char* tool;
    bool backslash;  // the tool lists a name with a backslash so that it reads back
    bool lineFeed;   // the tool escapes a line feed
  } tools[] = {
      {"b3sum", true, true},
      {"b2sum", true, true},
      {"b2sum -l 256", true, true},  // 64 digits: SHA-256, SHA3-256, BLAKE3 share the length
      {"b2sum -l 160", true, true},  // 40 digits: SHA-1's
      {"cksum -a blake2b -l 384", true, true},
      {"sha384sum", true, true},
      {"xxhsum -H2", true, false},  // 32 digits: MD5's
      {"xxhsum -H3", true, false},
      {"xxhsum", true, false},  // XXH64: 16 digits, XXH3's length
      {"xxhsum -H1 --tag", true, false},
      {"xxhsum -H2 --tag", true, false},
      {"openssl dgst -r -sha3-256", true, true},
      {"openssl dgst -sha3-512", true, false},
      {"openssl dgst -blake2b512", true, false},
      {"rhash --sha3-384", false, false},  // rhash takes a backslash for a folder separator
      {"rhash --bsd --sha3-224 --sha3-256", false, false},
  };
  std::vector<std::string> lists;
  for (const auto& t : tools) {
    std::vector<std::string> names = plain;
    if (t.backslash) names.insert(names.end(), backslash.begin(), backslash.end());
    if (t.lineFeed) names.insert(names.end(), lineFeed.begin(), lineFeed.end());
    ASSERT_NO_FATAL_FAILURE(listByTool(t.tool, names, lists));
  }
  put("changed.txt", "changed");
  ASSERT_EQ(std::remove((data + "/gone.txt").c_str()), 0);

  for (size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE(tools[i].tool);
    // rhash's SHA3-224 lines are of an algorithm not here: they get no result, and a message.
    const bool unsupportedToo = std::string(tools[i].tool).find("--sha3-224") != std::string::npos;
    std::vector<Line> want;
    for (const std::string& n : plain) {
      const char* result = n == "changed.txt" ? "不一致" : n == "gone.txt" ? "文件不存在" : "一致";
      want.push_back({n, result});
    }
    if (tools[i].backslash) {
      const bool escaped =
          tools[i].lineFeed && std::string(tools[i].tool).find("openssl") == std::string::npos;
      want.push_back({escaped ? "back\\\\slash" : "back\\slash", "一致"});
    }
    if (tools[i].lineFeed) want.push_back({"new\\nline", "一致"});
    const auto r = check({lists[i]});
    EXPECT_EQ(r.out, outputOf(want));
    if (unsupportedToo) {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_NE(err().find("have checksums of SHA3-224, an algorithm this program does not "
                           "support"),
                std::string::npos)
          << err();
    } else {
      EXPECT_EQ(r.exitCode, 1);
    }
  }

  // 50 digits, a length only BLAKE2b has (b2sum -l 200): read as BLAKE2b when the list's name
  // says so; otherwise a line of a length no algorithm here has.
  const auto made =
      test::runCommand("bash", {"-c", "cd \"$0\" && b2sum -l 200 -- \"$1\"", data, plain[0]});
  ASSERT_EQ(made.exitCode, 0);
  EXPECT_EQ(check({listAt("x.b2", made.out)}).out, outputOf({{plain[0], "一致"}}));
  EXPECT_EQ(check({listAt("x.txt", made.out)}).exitCode, 2);

  // xxhsum's own lists under the names they are given: .xxh (of XXH64 or XXH3, settled by the
  // files), .xxh64 and XXH64SUMS.
  const auto xxh64 =
      test::runCommand("bash", {"-c", "cd \"$0\" && xxhsum -- \"$1\"", data, plain[0]});
  ASSERT_EQ(xxh64.exitCode, 0);
  for (const char* name : {"x.xxh", "x.xxh64", "XXH64SUMS"}) {
    EXPECT_EQ(check({listAt(name, xxh64.out)}).out, outputOf({{plain[0], "一致"}})) << name;
  }
}

// A first entry that matches none of the candidates of its length is 不一致 and settles nothing;
// the next that matches one settles the list.
TEST_F(CliCheckTest, TheFirstMatchingEntrySettlesASharedLength) {
  const std::string sha3 = test::digestText(DigestAlgorithm::kSha3_256, "one");
  put("one", "one");
  put("two", "two");
  put("three", "three");
  const Text list =
      listAt("checksums.txt",
             test::digestText(DigestAlgorithm::kSha3_256, "not two") + "  two\n" + sha3 +
                 "  one\n" + test::digestText(DigestAlgorithm::kSha3_256, "three") + "  three\n" +
                 test::digestText(DigestAlgorithm::kBlake3, "one") + "  one\n");
  const auto r = check({list});
  // BLAKE3's line is read as SHA3-256 once the list has settled on it: the one honest 不一致
  // a list of mixed algorithms of one length gives.
  EXPECT_EQ(r.out,
            outputOf({{"two", "不一致"}, {"one", "一致"}, {"three", "一致"}, {"one", "不一致"}}));
  EXPECT_EQ(r.exitCode, 1);
}

// Lists of algorithms not here say so in one line, with status 2, never 不一致 nor "no checksum
// lines".
TEST_F(CliCheckTest, ListsOfAlgorithmsNotHereSaySo) {
  put("a", "abc");
  const std::string sha224abc = "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7";
  const struct {
    const char* list;
    std::string content;
    const char* message;
  } cases[] = {
      {"SHA224SUMS", sha224abc + "  a\n",
       "1 line has a checksum of SHA224, an algorithm this program does not support"},
      {"list.txt", sha224abc + "  a\n" + sha224abc + "  a\n",
       "2 lines have checksums of a length no algorithm here has"},
      {"sums.txt", "SM3(a)= " + std::string(64, 'a') + "\n",
       "1 line has a checksum of SM3, an algorithm this program does not support"},
      {"x.xxh32", "32d153ff  a\n",
       "1 line has a checksum of XXH32, an algorithm this program does not support"},
      {"x.txt", "XXH32 (a) = 32d153ff\nXXH32 (b) = 32d153ff\n",
       "2 lines have checksums of XXH32, an algorithm this program does not support"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const auto r = check({listAt(c.list, c.content)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(err(),
              "sumwarden-cli: " + data + pathSeparator() + c.list + ": " + c.message + kLineEnd);
  }
}

// Programs built with AddressSanitizer reserve terabytes of address space for its shadow and keep
// freed memory: limits and peaks of memory say nothing of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The peak resident size, in KiB, of one run of a command through bash (which execs it), as
// wait4 tells it for that child alone; its exit status in status. stdout and stderr go to the
// files given.
long peakKibOf(const std::string& script, const std::vector<std::string>& args,
               const std::string& outFile, const std::string& errFile, int* status) {
  std::vector<char*> argv = {const_cast<char*>("bash"), const_cast<char*>("-c"),
                             const_cast<char*>(script.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  struct rusage usage {};
  EXPECT_EQ(wait4(pid, status, 0, &usage), pid);
  return static_cast<long>(usage.ru_maxrss);
}

// A list of 100,000 lines is read entry by entry: the peak memory of the run grows by about
// the list's size, not by what its entries and results would take if they were kept.
TEST_F(CliCheckTest, AListOf100000LinesNeedsAboutItsOwnSizeOfMemory) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory: its peak is no measure";
  put("a", "abc");
  const std::string line = md5("abc") + "  a\n";
  const Text small = listAt("small.md5", line);
  std::string many;
  for (int i = 0; i < 100000; ++i) many += line;
  const Text large = listAt("large.md5", many);

  const auto peakKib = [&](const Text& list) {
    int status = 0;
    const long peak =
        peakKibOf(R"(exec "$0" --check --quiet "$1")",
                  {test::siblingProgram("sumwarden-cli"), list}, "/dev/null", "/dev/null", &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return peak;
  };
  const long base = peakKib(small);
  const long peak = peakKib(large);
  const long listKib = static_cast<long>(many.size() / 1024);
  EXPECT_LE(peak, base + listKib + 1024) << "list " << listKib << " KiB, base " << base << " KiB";
}

// A stdout that refuses the lines: status 3 and the reason on stderr.
TEST_F(CliCheckTest, ResultsThatCannotBeWrittenEndWithStatus3) {
  put("a", "abc");
  const Text list = listAt("a.md5", md5("abc") + "  a\n");
  const auto r = test::runCommand(
      "bash",
      {"-c", R"(exec "$0" --check "$1" >/dev/full)", test::siblingProgram("sumwarden-cli"), list},
      {}, errFile());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(err().find("sumwarden-cli: cannot write the results: "), 0u) << err();
}
#endif

// --unlisted: after a list's lines, the files below its folder that it does not name, in name
// order, a subfolder's at its place; names the list writes relative, with "./" or absolute count
// as named, and the list itself is never among them. The summary counts them only with the
// option, and the status follows --strict.
TEST_F(CliCheckTest, UnlistedFilesBelowTheListsFolder) {
  const Text sep = pathSeparator();
  ASSERT_TRUE(test::makeFolder(data + sep + "sub"));
  ASSERT_TRUE(test::makeFolder(data + sep + "sub" + sep + "deeper"));
  const Text absolute = put("e.txt", "abc");
  for (const char* name : {"a.txt", "sub/b.txt", "sub/c.txt", "sub/deeper/d.txt"}) {
    Text path = name;
    std::replace(path.begin(), path.end(), '/', sep[0]);
    put(path, "abc");
  }
  const Text list = listAt("list.md5", md5("abc") + "  a.txt\n" + md5("abc") + "  ./sub/b.txt\n" +
                                           md5("abc") + "  " + absolute + "\n");
  const std::vector<Line> matched = {
      {"a.txt", "一致"}, {"./sub/b.txt", "一致"}, {absolute, "一致"}};
  const Text subFolder = Text("sub") + sep;
  const std::vector<Line> unlisted = {{subFolder + "c.txt", "未列出"},
                                      {subFolder + "deeper" + sep + "d.txt", "未列出"}};
  std::vector<Line> all = matched;
  all.insert(all.end(), unlisted.begin(), unlisted.end());
  const Text summary = u("一致3个，不一致0个，文件不存在0个，无法读取0个");
  const Text withUnlisted = summary + u("，未列出2个");
  const struct {
    std::vector<std::string> options;
    int status;
    Text out;
    Text err;
  } cases[] = {
      {{}, 0, outputOf(matched), summary + kLineEnd},
      {{"--unlisted"}, 0, outputOf(all), withUnlisted + kLineEnd},
      {{"--unlisted", "--strict"}, 1, outputOf(all), withUnlisted + kLineEnd},
      {{"--unlisted", "--quiet"}, 0, outputOf(unlisted), withUnlisted + kLineEnd},
      {{"--unlisted", "--status", "--strict"}, 1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = c.options;
    args.push_back(list);
    const auto r = check(args);
    EXPECT_EQ(r.exitCode, c.status) << err();
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(err(), c.err);
  }

  // Every file named: nothing unlisted, also with --strict.
  const Text whole =
      listAt("list.md5", md5("abc") + "  a.txt\n" + md5("abc") + "  e.txt\n" + md5("abc") +
                             "  sub/b.txt\n" + md5("abc") + "  sub/c.txt\n" + md5("abc") +
                             "  sub/./deeper/d.txt\n");
  const auto r = check({"--unlisted", "--strict", "--quiet", whole});
  EXPECT_EQ(r.exitCode, 0) << err();
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(err(), u("一致5个，不一致0个，文件不存在0个，无法读取0个，未列出0个") + kLineEnd);
}

// A name matches a file as the system finds it: on Windows in any case, on POSIX in its own.
TEST_F(CliCheckTest, UnlistedNamesCompareAsTheSystemFindsFiles) {
  put("Upper.txt", "abc");
  const Text list = listAt("list.md5", md5("abc") + "  UPPER.TXT\n");
  const auto r = check({"--unlisted", list});
#ifdef _WIN32
  EXPECT_EQ(r.exitCode, 0) << err();
  EXPECT_EQ(r.out, outputOf({{"UPPER.TXT", "一致"}}));
#else
  EXPECT_EQ(r.exitCode, 1) << err();
  EXPECT_EQ(r.out, outputOf({{"UPPER.TXT", "文件不存在"}, {"Upper.txt", "未列出"}}));
#endif
}

#ifndef _WIN32
// The habits of md5sum -c: the same lists over the same files give the same exit status and as
// many result lines, with each of coreutils' options; a list from standard input or a pipe
// names files in the current folder.
TEST_F(CliCheckTest, OptionsOfMd5sumGiveItsStatusAndItsLines) {
  put("a.txt", "abc");
  put("b.txt", "abd");
  const std::string good = md5("abc") + "  a.txt\n";
  const struct {
    const char* name;
    std::string list;
  } lists[] = {
      {"all match", good + md5("abc") + " *a.txt\n"},
      {"a mismatch", good + md5("abc") + "  b.txt\n"},
      {"a file missing", good + md5("abc") + "  gone.txt\n"},
      {"every file missing", md5("abc") + "  gone.txt\n"},
      {"a stray line", good + "stray\n"},
      {"one blank, then a tab", md5("abc") + " a.txt\n" + md5("abc") + "\ta.txt\n"},
  };
  const std::vector<std::vector<std::string>> optionSets = {{},
                                                            {"--quiet"},
                                                            {"--status"},
                                                            {"--strict"},
                                                            {"--ignore-missing"},
                                                            {"--warn"},
                                                            {"--ignore-missing", "--quiet"}};
  const auto lineCount = [](const std::string& out) {
    return std::count(out.begin(), out.end(), '\n');
  };
  const std::string inData = R"(cd "$1" && shift && exec "$@")";
  for (const auto& l : lists) {
    listAt("SUMS", l.list);
    for (const auto& options : optionSets) {
      SCOPED_TRACE(std::string(l.name) + " " + testing::PrintToString(options));
      std::vector<std::string> args = {"-c", inData, "bash", data};
      std::vector<std::string> ours = args, theirs = args;
      ours.push_back(test::siblingProgram("sumwarden-cli"));
      theirs.push_back("md5sum");
      for (auto* command : {&ours, &theirs}) {
        command->push_back("-c");
        command->insert(command->end(), options.begin(), options.end());
        command->push_back("SUMS");
      }
      const auto r = test::runCommand("bash", ours, {}, errFile());
      const auto m = test::runCommand("bash", theirs, {}, dir.text("md5sum-stderr"));
      EXPECT_EQ(r.exitCode, m.exitCode) << err();
      EXPECT_EQ(lineCount(r.out), lineCount(m.out)) << r.out << "\n" << m.out;
    }
  }

  // Standard input and a pipe: names from the current folder; --here for a list elsewhere.
  const Text elsewhere = dir.folder("elsewhere");
  const Text list = elsewhere + "/SUMS";
  ASSERT_TRUE(test::writeFile(list, good));
  const std::vector<std::pair<std::string, std::string>> ways = {
      {"standard input", R"(cd "$1" && "$2" -c - < "$3")"},
      {"a pipe", R"(cd "$1" && "$2" -c <(cat "$3"))"},
      {"--here", R"(cd "$1" && "$2" -c --here "$3")"},
      {"its own folder", R"(cd "$1" && "$2" -c "$3")"},
  };
  for (const auto& [way, script] : ways) {
    SCOPED_TRACE(way);
    const auto r = test::runCommand(
        "bash", {"-c", script, "bash", data, test::siblingProgram("sumwarden-cli"), list}, {},
        errFile());
    const bool found = way != "its own folder";
    EXPECT_EQ(r.exitCode, found ? 0 : 1) << err();
    EXPECT_EQ(r.out, outputOf({{"a.txt", found ? "一致" : "文件不存在"}}));
  }
}

// A file of 2 GB given as a list, under an address-space limit of 1 GB, is read in bounded
// memory: without a checksum line in its first MiB it is no list, refused at once (status 2);
// with one, that line's file is checked and the rest, one line of 2 GB of zeros, is a line that
// is no checksum line (status 0). The run's peak memory stays within a few MiB of a small
// list's. Also from standard input (its names taken from the current folder).
TEST_F(CliCheckTest, AHugeFileGivenAsAListIsReadInBoundedMemory) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit of 1 GB";
  }
  put("a.txt", "abc");
  const std::string program = test::siblingProgram("sumwarden-cli");
  const std::string outFile = dir.text("stdout");
  const auto run = [&](const char* script, const Text& list, int* status) {
    return peakKibOf(script, {program, list}, outFile, errFile(), status);
  };
  int status = 0;
  const long base = run(R"(ulimit -v 1048576 && exec "$0" -c "$1")",
                        listAt("small.md5", md5("abc") + "  a.txt\n"), &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err();

  const struct {
    const char* name;
    std::string start;
    int status;
    Text out;
    const char* message;
  } cases[] = {{"no checksum line", "", 2, "", "no checksum lines"},
               {"a checksum line", md5("abc") + "  a.txt\n", 0, outputOf({{"a.txt", "一致"}}),
                "1 line is not a checksum line"}};
  for (const auto& c : cases) {
    const Text list = listAt("huge.md5", c.start);
    std::error_code ec;
    std::filesystem::resize_file(list, 2ULL << 30, ec);
    ASSERT_FALSE(ec) << ec.message();
    for (const char* script : {R"(ulimit -v 1048576 && exec "$0" -c "$1")",
                               R"(cd "${1%/*}" && ulimit -v 1048576 && exec "$0" -c - < "$1")"}) {
      SCOPED_TRACE(std::string(c.name) + ": " + script);
      const long peak = run(script, list, &status);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status << err();
      EXPECT_EQ(test::readFile(outFile), c.out);
      EXPECT_NE(err().find(u(c.message)), std::string::npos) << err();
      EXPECT_LE(peak, base + 8 * 1024) << "base " << base << " KiB";
    }
  }
}

// Under a UTF-8 locale, a list in GB18030 (as Chinese Windows writes one) names its files in
// Chinese: they are found, and shown in UTF-8.
TEST_F(CliCheckTest, AListFromChineseWindowsIsReadAsGb18030) {
  put(u("表格.txt"), "abc");
  const Text list = listAt("list.md5", md5("abc") + "  \xB1\xED\xB8\xF1.txt\r\n");
  const auto r = test::runCommand(test::siblingProgram("sumwarden-cli"), {"-c", list},
                                  {{"LC_ALL", "C.UTF-8"}}, errFile());
  EXPECT_EQ(r.exitCode, 0) << err();
  EXPECT_EQ(r.out, outputOf({{"\xE8\xA1\xA8\xE6\xA0\xBC.txt", "一致"}}));
}

// Every entry that cannot be read says why, on real files of each kind: a folder, a FIFO, a
// socket, a character device, a file that the permissions refuse, and a read that the system
// fails (a process's own /proc/self/mem fails with EIO at its unmapped first page). Symbolic
// links that lead round in a loop name no file, as the report says of them.
TEST_F(CliCheckTest, EveryUnreadableEntrySaysWhy) {
  put("a.txt", "abc");
  ASSERT_TRUE(test::makeFolder(data + "/folder"));
  ASSERT_EQ(mkfifo((data + "/fifo").c_str(), 0600), 0);
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const Text socketPath = data + "/sock";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink("loop2", (data + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (data + "/loop2").c_str()), 0);

  std::vector<std::pair<std::string, Line>> rows = {
      {"a.txt", {"a.txt", "一致"}},
      {"folder", {"folder", "无法读取（是文件夹）"}},
      {"fifo", {"fifo", "无法读取（不是普通文件）"}},
      {"sock", {"sock", "无法读取（不是普通文件）"}},
      {"/dev/null", {"/dev/null", "无法读取（不是普通文件）"}},
      {"loop1", {"loop1", "文件不存在"}},
  };
  // Appended: GCC 12 at -O3 warns of an overlapping copy in "x" + s that cannot happen.
  std::string ioError = "无法读取（";
  ioError += toUtf8(systemErrorText(EIO));
  ioError += "）";
  rows.push_back({"/proc/self/mem", {"/proc/self/mem", ioError.c_str()}});
  // Permissions refuse a file to everyone but root; root is refused the files of /proc/sys
  // that their mode makes write-only.
  const char* refused = nullptr;
  if (geteuid() != 0) {
    put("refused.txt", "abc");
    ASSERT_EQ(chmod((data + "/refused.txt").c_str(), 0), 0);
    refused = "refused.txt";
  } else if (const int fd = open("/proc/sys/vm/compact_memory", O_RDONLY); fd < 0) {
    if (errno == EACCES) refused = "/proc/sys/vm/compact_memory";
  } else {
    close(fd);
  }
  if (refused != nullptr) {
    rows.push_back({refused, {refused, "无法读取（拒绝访问）"}});
  } else {
    std::printf("[   NOTE   ] no file here refuses root: the row of a refused file is left out\n");
  }

  std::string listed;
  std::vector<Line> want;
  for (const auto& [name, line] : rows) {
    listed += md5("abc") + "  " + name + "\n";
    want.push_back(line);
  }
  const auto r = check({listAt("list.md5", listed)});
  close(listening);
  EXPECT_EQ(r.exitCode, 1) << err();
  EXPECT_EQ(r.out, outputOf(want));
  const size_t unreadable = rows.size() - 2;
  EXPECT_EQ(err(), u("一致1个，不一致0个，文件不存在1个，无法读取") + std::to_string(unreadable) +
                       u("个") + kLineEnd);

  // The report says the same of the loop.
  const auto report = test::runCommand(test::siblingProgram("sumwarden-cli"),
                                       {"--no-version", data + "/loop1"}, {}, errFile());
  EXPECT_NE(report.out.find(u("文件尺寸：文件不存在")), std::string::npos) << report.out;
}

// --warn names each line that is no checksum line, by its number.
TEST_F(CliCheckTest, WarnNamesEachStrayLine) {
  put("a.txt", "abc");
  const Text list = listAt("SUMS", "junk\n" + md5("abc") + "  a.txt\n\nmore junk\n");
  const auto r = check({"--warn", list});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(err(), "sumwarden-cli: " + list + ": 1: not a checksum line\n" +
                       "sumwarden-cli: " + list + ": 4: not a checksum line\n" +
                       "sumwarden-cli: " + list + ": 2 lines are not checksum lines\n" +
                       u("一致1个，不一致0个，文件不存在0个，无法读取0个") + "\n");
}
#endif

}  // namespace
}  // namespace sw
