// A pasted checksum read out of its text, and found among the digests a run kept and shows.
#include "engine/lists/checksum_compare.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "base/hex.h"
#include "platform/code_page.h"
#include "platform/paths.h"

namespace sw {
namespace {

const std::string kMd5 = "25f9e794323b453885f5181f1b624d0b";
const std::string kSha1 = "f7c3bc1d808e04732adf679965ccc34ca7ae3441";
const std::string kSha256 = "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";

std::string upper(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

TEST(ChecksumCompareTest, PastedTextGivesItsOneChecksum) {
  const std::string sha512 = kSha256 + kSha256;
  const struct {
    std::string text;
    std::optional<std::string> digits;
  } cases[] = {
      // Each length, either case; blanks and a line end around it.
      {"cbf43926", "cbf43926"},
      {upper(kMd5), kMd5},
      {"  " + kSha1 + "\r\n", kSha1},
      {"\t" + kSha256 + " ", kSha256},
      {sha512, sha512},
      // A name after it, as md5sum and SFV-like pages write it; a name of hex digits too.
      {kMd5 + "  setup.exe", kMd5},
      {kMd5 + " *setup.exe", kMd5},
      {kMd5 + "  cafe", kMd5},
      {"CBF43926 " + std::string("\xE8\xAF\xB4\xE6\x98\x8E.txt"), "cbf43926"},
      // A tag before it.
      {"sha256:" + kSha256, kSha256},
      {"SHA-256: " + kSha256, kSha256},
      {"MD5 = " + upper(kMd5) + "  a.iso", kMd5},
      {"SHA1\xEF\xBC\x9A" + kSha1, kSha1},  // a full-width colon
      {"0xCBF43926", "cbf43926"},
      // Groups of digits make one checksum.
      {"25F9E794 323B4538 85F5181F 1B624D0B", kMd5},
      {"25f9 e794 323b 4538 85f5 181f 1b62 4d0b  a.txt", kMd5},
      {"CBF43926 deadbeef", "cbf43926"},
      // The newer lengths: XXH3's 16 digits whole, SHA-384's 96 in groups.
      {"XXH3: 78AF5F94892F3950", "78af5f94892f3950"},
      {"78af5f94892f3950  a b.txt", "78af5f94892f3950"},
      {"cb00753f 45a35e8b b5a03d69 9ac65007 272c32ab 0eded163 1a8b605a 43ff5bed 8086072b "
       "a1e7cc23 58baeca1 34c825a7",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
       "34c825a7"},
      // No checksum.
      {"", std::nullopt},
      {"   \r\n", std::nullopt},
      {"cbf4392", std::nullopt},
      {kMd5 + "0", std::nullopt},
      {kMd5.substr(0, 31) + "g", std::nullopt},
      {"setup.exe  " + kMd5, std::nullopt},
      {kMd5 + "\r\n" + kSha1, std::nullopt},
      {kMd5 + "\n", kMd5},
      {"C:\\" + kMd5, std::nullopt},
      {sha512 + "00", std::nullopt},
      {"SHA256 (a.iso) = " + kSha256, std::nullopt},
      {"0x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pastedChecksum(c.text), c.digits) << c.text;
}

Bytes bytesOf(std::string_view hex) {
  Bytes out;
  EXPECT_TRUE(decodeHex(hex, &out)) << hex;
  return out;
}

// The entry a run keeps of a file whose block shows the given digests on the given lines.
ReadEntry keptEntry(Text path, std::initializer_list<std::pair<DigestAlgorithm, Bytes>> values,
                    std::initializer_list<size_t> lines) {
  ReadEntry entry{.path = std::move(path), .values = {}, .shown = {}, .lineOfRun = {}};
  auto line = lines.begin();
  for (const auto& [algorithm, value] : values) {
    entry.values[static_cast<size_t>(algorithm)] = value;
    entry.shown.add(algorithm);
    entry.lineOfRun[static_cast<size_t>(algorithm)] = *line++;
  }
  return entry;
}

class FindInReportTest : public testing::Test {
 protected:
  // Two blocks: a.txt with MD5, SHA1 and CRC32 lines; 中文.bin with a CRC32 of leading zeros
  // (written without them) and a SHA256 line; then a line the user typed.
  const Text report = fromUtf8(
      "文件名：a.txt\r\n文件路径：C:\\d\\a.txt\r\n文件尺寸：9字节\r\n"
      "MD5：25F9E794323B453885F5181F1B624D0B\r\n"
      "SHA1：F7C3BC1D808E04732ADF679965CCC34CA7AE3441\r\n"
      "CRC32：CBF43926\r\n"
      "\r\n"
      "文件名：中文.bin\r\n文件路径：C:\\d\\中文.bin\r\n文件尺寸：3字节\r\n"
      "MD5：无法读取\r\n"
      "CRC32：12D20A \r\n"
      "SHA256：" +
      kSha256 +
      "\r\n"
      "\r\n"
      "e3b0c44298fc1c149afbf4c8996fb924 typed, not a digest line\r\n");
  // The values the run kept of the two blocks, which are its 14 lines.
  const std::vector<ReadEntry> entries = {
      keptEntry(Text("d") + pathSeparator() + "a.txt",
                {{DigestAlgorithm::kMd5, bytesOf(kMd5)},
                 {DigestAlgorithm::kSha1, bytesOf(kSha1)},
                 {DigestAlgorithm::kCrc32, bytesOf("cbf43926")}},
                {3, 4, 5}),
      keptEntry(Text("d") + pathSeparator() + fromUtf8("中文.bin"),
                {{DigestAlgorithm::kCrc32, bytesOf("0012d20a")},
                 {DigestAlgorithm::kSha256, bytesOf(kSha256)}},
                {11, 12}),
  };
  static constexpr size_t kRunLines = 14;
};

TEST_F(FindInReportTest, FindsTheLineItsBlockAndAlgorithm) {
  const struct {
    std::string digits;
    size_t line;
    const char* fileName;  // UTF-8
    DigestAlgorithm algorithm;
  } cases[] = {
      {kMd5, 3, "a.txt", DigestAlgorithm::kMd5},
      {kSha1, 4, "a.txt", DigestAlgorithm::kSha1},
      {"cbf43926", 5, "a.txt", DigestAlgorithm::kCrc32},
      {"0012d20a", 11, "中文.bin", DigestAlgorithm::kCrc32},
      {kSha256, 12, "中文.bin", DigestAlgorithm::kSha256},
  };
  for (const auto& c : cases) {
    const std::optional<ReportMatch> found =
        findChecksumInRun(report, entries, kRunLines, c.digits);
    ASSERT_TRUE(found) << c.digits;
    EXPECT_EQ(found->line, c.line) << c.digits;
    EXPECT_EQ(found->fileName, fromUtf8(c.fileName)) << c.digits;
    EXPECT_EQ(found->algorithm, c.algorithm) << c.digits;
  }
}

TEST_F(FindInReportTest, NotFound) {
  for (const std::string& digits : {
           std::string("12d20a00"),                          // the CRC's digits, but another number
           std::string("e3b0c44298fc1c149afbf4c8996fb924"),  // on a line that is no digest line
           kMd5.substr(0, 31) + "e",
           upper(kSha1).substr(1) + "0",
       }) {
    EXPECT_FALSE(findChecksumInRun(report, entries, kRunLines, digits)) << digits;
  }
  EXPECT_FALSE(findChecksumInRun("", entries, kRunLines, kMd5)) << "a cleared report";
  EXPECT_FALSE(findChecksumInRun(report, {}, kRunLines, kMd5)) << "a run that kept nothing";
  // Without a name line above it the line is still found, with the entry's name.
  const std::optional<ReportMatch> bare = findChecksumInRun(
      fromUtf8("CRC32：0\r\n"),
      std::vector{keptEntry("x", {{DigestAlgorithm::kCrc32, Bytes(4)}}, {0})}, 1, "00000000");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->line, 0u);
  EXPECT_EQ(bare->fileName, "x");
}

}  // namespace
}  // namespace sw
