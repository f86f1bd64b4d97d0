#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/test_support.h"

namespace sw {
namespace {

// Each write replaces the whole content, and the file is let go when the write returns: the
// next write to the same path (Windows holds the file without sharing while it is written) and
// the read after each see it.
TEST(WriteWholeFileTest, ReplacesTheContentAndLetsTheFileGo) {
  test::TempDir dir;
  const Text path = dir.text("report.txt");
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"a new file", "line\r\n"},
      {"a longer content, with zeros", std::string("a\0b", 3) + test::patternBytes(70000)},
      {"a shorter one", "x"},
      {"no content", ""},
      {"content again", "again\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writeWholeFile(path, textToBytes(c.content)), 0u) << c.what;
    EXPECT_EQ(test::readFile(path), c.content) << c.what;
  }
}

// A file that cannot be written gives the system's reason, which has words for it (without the
// line end the system's text comes with).
TEST(WriteWholeFileTest, SaysWhyAFileCannotBeWritten) {
  test::TempDir dir;
  const Bytes bytes = textToBytes("some report\r\n");
  const struct {
    const char* what;
    Text path;
    SysError expected;  // 0: any reason
  } cases[] = {
      {"a path in a missing folder", dir.text("missing") + "/r.txt", 0},
      {"a folder", dir.folder("folder"), 0},
#ifndef _WIN32
      // Opens, then refuses the write; the write's reason is the one told.
      {"a full device", "/dev/full", ENOSPC},
#endif
  };
  for (const auto& c : cases) {
    const SysError error = writeWholeFile(c.path, bytes);
    EXPECT_NE(error, 0u) << c.what;
    if (c.expected != 0) {
      EXPECT_EQ(error, c.expected) << c.what;
    }
    const Text reason = systemErrorText(error);
    ASSERT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(Text("\r\n ").find(reason.back()), Text::npos) << c.what << ": " << reason;
  }
}

}  // namespace
}  // namespace sw
