// The lines of checksum lists as other tools read them, in the styles of both platforms; the
// real tools read them in cli_tests.
#include "engine/lists/list_write.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace sw {
namespace {

// The two styles differ in every field: line end, escaping of names and the separator written. A
// case's expected line shows which field shapes it.
constexpr ListStyle kPosix{.lineEnd = "\n", .escapeNames = true, .backslashSeparators = false};
constexpr ListStyle kWindows{.lineEnd = "\r\n", .escapeNames = false, .backslashSeparators = true};

// Hashes data in one update with a fresh digest from the algorithm's row and returns the raw
// bytes, which listLine turns into text.
Bytes valueOf(DigestAlgorithm algorithm, std::string_view data) {
  DigestProviders providers;
  std::unique_ptr<Digest> d = digestRow(algorithm).create(providers);
  d->update({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
  return d->finish();
}

// Names match exactly and case matters, so "SFV" is none. "crc32" is none although "sfv" lists
// CRC-32, and the empty name is none. The algorithm is checked only where a format was found.
TEST(ListWriteTest, FormatsByName) {
  const struct {
    const char* name;
    std::optional<ListFormat> format;
    DigestAlgorithm algorithm;
  } cases[] = {
      {"md5sum", ListFormat{DigestAlgorithm::kMd5}, DigestAlgorithm::kMd5},
      {"sha1sum", ListFormat{DigestAlgorithm::kSha1}, DigestAlgorithm::kSha1},
      {"sha256sum", ListFormat{DigestAlgorithm::kSha256}, DigestAlgorithm::kSha256},
      {"sha512sum", ListFormat{DigestAlgorithm::kSha512}, DigestAlgorithm::kSha512},
      {"sfv", ListFormat{DigestAlgorithm::kCrc32}, DigestAlgorithm::kCrc32},
      {"SFV", std::nullopt, {}},
      {"crc32", std::nullopt, {}},
      {"", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listFormatNamed(c.name), c.format) << c.name;
    if (c.format) {
      EXPECT_EQ(listAlgorithm(*c.format), c.algorithm) << c.name;
    }
  }
}

// Every case hashes "123456789", so these two texts, and CBF43926 for SFV, are that input's
// digests as the lines expect them.
TEST(ListWriteTest, LinesOfEachFormatAndStyle) {
  const std::string md5 = "25f9e794323b453885f5181f1b624d0b";
  const std::string sha256 = "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";
  const struct {
    ListFormat format;
    const ListStyle& style;
    std::string name;
    // No line means the name cannot be written in that format: for SFV, a name with a line feed,
    // or one that starts with ";" like the header's comment line.
    std::optional<std::string> line;
  } cases[] = {
      {ListFormat{DigestAlgorithm::kMd5}, kPosix, "a.txt", md5 + "  a.txt\n"},
      {ListFormat{DigestAlgorithm::kSha256}, kPosix, "dir/中文 名.txt",
       sha256 + "  dir/中文 名.txt\n"},
      {ListFormat{DigestAlgorithm::kSha256}, kWindows, "dir/中文 名.txt",
       sha256 + "  dir\\中文 名.txt\r\n"},
      // coreutils' escapes: a leading "\", then "\\", "\n" and "\r" in the name.
      {ListFormat{DigestAlgorithm::kMd5}, kPosix, "a\\b", "\\" + md5 + "  a\\\\b\n"},
      {ListFormat{DigestAlgorithm::kMd5}, kPosix, "line\nfeed\rx\\",
       "\\" + md5 + "  line\\nfeed\\rx\\\\\n"},
      {ListFormat{DigestAlgorithm::kMd5}, kWindows, "C:\\dir\\a", md5 + "  C:\\dir\\a\r\n"},
      {ListFormat{DigestAlgorithm::kMd5}, kPosix, "carriage\rreturn",
       "\\" + md5 + "  carriage\\rreturn\n"},
      // SFV: the CRC in eight upper-case digits, the name as it is.
      {ListFormat{DigestAlgorithm::kCrc32}, kPosix, "名 with spaces.bin",
       "名 with spaces.bin CBF43926\n"},
      {ListFormat{DigestAlgorithm::kCrc32}, kPosix, "a\\b", "a\\b CBF43926\n"},
      {ListFormat{DigestAlgorithm::kCrc32}, kWindows, "d/e.bin", "d\\e.bin CBF43926\r\n"},
      {ListFormat{DigestAlgorithm::kCrc32}, kPosix, "line\nfeed", std::nullopt},
      {ListFormat{DigestAlgorithm::kCrc32}, kPosix, ";comment", std::nullopt},
  };
  // With one input for all cases, only format, name and style change the line. In the POSIX style
  // an escaped name gets a leading "\"; in the Windows style "\" is a separator and is written as
  // it is.
  for (const auto& c : cases) {
    const Bytes value = valueOf(listAlgorithm(c.format), "123456789");
    EXPECT_EQ(listLine(c.format, c.name, value, c.style), c.line) << c.name;
  }
  // A CRC with leading zero digits keeps all eight ("1" gives 0x83DCEFB7, "62" gives 0x0012D20A).
  EXPECT_EQ(listLine(ListFormat{DigestAlgorithm::kCrc32}, "x",
                     valueOf(DigestAlgorithm::kCrc32, "62"), kPosix),
            "x 0012D20A\n");
  // Only SFV lists get a header: a "; " comment line ending in the style's line end. A sha1sum
  // list has none.
  EXPECT_EQ(listHeader(ListFormat{DigestAlgorithm::kSha1}, kPosix), "");
  EXPECT_EQ(listHeader(ListFormat{DigestAlgorithm::kCrc32}, kWindows).substr(0, 2), "; ");
  EXPECT_TRUE(listHeader(ListFormat{DigestAlgorithm::kCrc32}, kWindows).ends_with("\r\n"));
}

// Extensions match in any case, and whole names such as SHA256SUMS or md5sums count too. Only the
// last extension of the last path part decides, so "a.md5.txt" and "C:\out.md5\list" are none, and
// "md5" without a dot is none.
TEST(ListWriteTest, FormatOfAListsFileName) {
  const struct {
    const char* name;
    std::optional<ListFormat> format;
  } cases[] = {
      {"a.md5", ListFormat{DigestAlgorithm::kMd5}},
      {"C:\\out\\disc.SFV", ListFormat{DigestAlgorithm::kCrc32}},
      {"/out/release.Sha256", ListFormat{DigestAlgorithm::kSha256}},
      {"x.sha1", ListFormat{DigestAlgorithm::kSha1}},
      {"x.sha512", ListFormat{DigestAlgorithm::kSha512}},
      {"SHA256SUMS", ListFormat{DigestAlgorithm::kSha256}},
      {"dir/md5sums", ListFormat{DigestAlgorithm::kMd5}},
      {"SHA512SUMS", ListFormat{DigestAlgorithm::kSha512}},
      {"sums.txt", std::nullopt},
      {"md5", std::nullopt},
      {"a.md5.txt", std::nullopt},
      {"a.sha", std::nullopt},
      {"C:\\out.md5\\list", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(listFormatOfFileName(c.name), c.format) << c.name;
}

// A file below the list's folder is named relative to it; otherwise by its whole path. "C:\outer"
// is not below "C:\out" because a folder name must end at a separator, and a bare "SUMS" has no
// folder to be below. Under the POSIX rules "\" is an ordinary character, so "/out\x" is one
// folder name and case is kept.
TEST(ListWriteTest, NamesRelativeToTheListsFolder) {
  constexpr PathRules kPosixPaths{.backslashSeparates = false, .ignoreCase = false};
  constexpr PathRules kWindowsPaths{.backslashSeparates = true, .ignoreCase = true};
  const struct {
    PathRules rules;
    const char* list;
    const char* file;
    const char* name;
  } cases[] = {
      {kWindowsPaths, "C:\\out\\SUMS", "C:\\out\\a.txt", "a.txt"},
      {kWindowsPaths, "C:\\out\\SUMS", "C:\\out\\sub\\中文.txt", "sub\\中文.txt"},
      {kWindowsPaths, "c:\\OUT/SUMS", "C:\\out\\a.txt", "a.txt"},  // case and "/" aside
      {kWindowsPaths, "C:\\SUMS", "C:\\x\\a.txt", "x\\a.txt"},
      // Not below the list's folder: the whole path.
      {kWindowsPaths, "C:\\out\\SUMS", "C:\\outer\\a.txt", "C:\\outer\\a.txt"},
      {kWindowsPaths, "C:\\out\\SUMS", "D:\\out\\a.txt", "D:\\out\\a.txt"},
      {kWindowsPaths, "C:\\out\\sub\\SUMS", "C:\\out\\a.txt", "C:\\out\\a.txt"},
      {kWindowsPaths, "SUMS", "C:\\a.txt", "C:\\a.txt"},
      {kPosixPaths, "/out/SUMS", "/out/sub/a.txt", "sub/a.txt"},
      {kPosixPaths, "/out/SUMS", "/OUT/a.txt", "/OUT/a.txt"},
      {kPosixPaths, "/out\\x/SUMS", "/out\\x/a", "a"},
      {kPosixPaths, "/out\\x/SUMS", "/out/x/a", "/out/x/a"},
  };
  // The message names both list and file, since several cases share a file path.
  for (const auto& c : cases) {
    EXPECT_EQ(nameInList(c.list, c.file, c.rules), c.name) << c.list << " " << c.file;
  }
}

}  // namespace
}  // namespace sw
