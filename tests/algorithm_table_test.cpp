// The algorithm table as a whole: every row's value, written in each list form the row gives
// it, reads back as the same algorithm and value, and is found by the checksum compare among a
// run's values; and the
// rows do not claim each other's names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/hex.h"
#include "engine/hashing/digests.h"
#include "engine/lists/checksum_compare.h"
#include "engine/lists/checksum_list.h"
#include "engine/lists/list_write.h"
#include "engine/report/report_layout.h"
#include "platform/code_page.h"

namespace sw {
namespace {

constexpr ListStyle kPosix{.lineEnd = "\n", .escapeNames = true, .backslashSeparators = false};
constexpr ListStyle kWindows{.lineEnd = "\r\n", .escapeNames = false, .backslashSeparators = true};

Bytes valueOf(const DigestRow& row, std::string_view data) {
  DigestProviders providers;
  std::unique_ptr<Digest> d = row.create(providers);
  if (!d) return {};
  d->update({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
  return d->finish();
}

// The lines a list may give a row's value for the file "dir/a b.txt": the one the program writes
// (in both styles), then the tagged ones in each spelling of the tag, as BSD, OpenSSL and
// coreutils' cksum write them.
struct WrittenLine {
  std::string line;  // without its line end
  bool tagged;
};
std::vector<WrittenLine> linesOf(const DigestRow& row, const Bytes& value) {
  std::vector<WrittenLine> lines;
  for (const ListStyle& style : {kPosix, kWindows}) {
    std::string line = listLine(ListFormat{row.algorithm}, "dir/a b.txt", value, style).value();
    line.resize(line.size() - style.lineEnd.size());
    lines.push_back({line, false});
  }
  for (std::string_view tag : row.tags) {
    if (tag.empty()) continue;
    const std::string t(tag);
    lines.push_back({t + " (dir/a b.txt) = " + lowerHex(value), true});
    lines.push_back({t + "(dir/a b.txt)= " + lowerHex(value), true});
    lines.push_back(
        {asciiLower(t, CharRule::kSingleByte) + " (dir/a b.txt) = " + upperHex(value), true});
  }
  return lines;
}

TEST(AlgorithmTableTest, EveryListFormOfEveryRowReadsBackAndIsFoundByTheCompare) {
  for (const DigestRow& row : digestRows()) {
    if (!hasListFormat(row)) continue;
    SCOPED_TRACE(row.name);
    const Bytes value = valueOf(row, "abc");
    ASSERT_EQ(value.size(), row.length);
    const ListFormat format{row.algorithm};
    EXPECT_EQ(listFormatNamed(row.formatName), format);
    EXPECT_EQ(listFormatOfFileName(std::string("dir/x.") + row.listExtension), format);
    if (*row.sumsName != '\0') {
      EXPECT_EQ(listFormatOfFileName(row.sumsName), format);
    }
    EXPECT_TRUE(looksLikeChecksumList(std::string("x.") + row.listExtension));

    for (const WrittenLine& written : linesOf(row, value)) {
      SCOPED_TRACE(written.line);
      const LineRules rules{.preferSfv = row.listForm == ListForm::kSfv};
      ChecksumEntry entry;
      ASSERT_EQ(parseChecksumLine(written.line, rules, &entry), LineKind::kEntry);
      EXPECT_TRUE(entry.candidates.contains(row.algorithm));
      EXPECT_TRUE(entry.candidates.contains(entry.algorithm));
      if (written.tagged) {
        EXPECT_EQ(entry.candidates, DigestSet{row.algorithm});
      }
      EXPECT_EQ(entry.digest, value);
      EXPECT_EQ(entry.name,
                written.line.find('\\') != std::string::npos ? "dir\\a b.txt" : "dir/a b.txt");

      // The digits of the line, pasted (the whole line, when they start it), are found on the
      // row's report line, in either case.
      const bool digitsLast = written.tagged || row.listForm != ListForm::kSum;
      const std::optional<std::string> digits = pastedChecksum(
          digitsLast ? written.line.substr(written.line.rfind(' ') + 1) : written.line);
      ASSERT_TRUE(digits);
      for (const Text& shown :
           {row.text(value), asciiUpper(row.text(value), CharRule::kSingleByte)}) {
        // A run of one block that shows the value on its first line, after a line typed
        // before the run.
        const Text report = "typed\r\n" + digestLabel(row.algorithm) + shown + "\r\n\r\n";
        ReadEntry kept{.path = "a b.txt", .values = {}, .shown = {row.algorithm}, .lineOfRun = {}};
        kept.values[static_cast<size_t>(row.algorithm)] = value;
        const std::optional<ReportMatch> match =
            findChecksumInRun(report, std::vector{kept}, 2, *digits);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->algorithm, row.algorithm);
        EXPECT_EQ(match->fileName, "a b.txt");
        EXPECT_EQ(match->line, 1u);
      }
    }
  }
}

// Two rows that claimed the same name, tag spelling, list extension or box would make a list,
// an option or a report line ambiguous.
TEST(AlgorithmTableTest, RowsClaimNothingTwice) {
  std::set<std::string> names, tags, formats, extensions, options;
  std::set<int> boxes;
  size_t withFormat = 0;
  for (const DigestRow& row : digestRows()) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.name).second);
    // The row of BLAKE2b's other lengths is only read from lists: its tags are "BLAKE2b-N".
    EXPECT_EQ(hasReportLine(row), hasListFormat(row));
    if (!hasListFormat(row)) {
      EXPECT_NE(row.createOfLength, nullptr);
      continue;
    }
    ++withFormat;
    for (std::string_view tag : row.tags) {
      std::string plain;
      for (char c : tag) {
        if (c != '-') plain += upperAsciiChar(c);
      }
      if (!tag.empty()) {
        EXPECT_TRUE(tags.insert(plain).second) << tag;
      }
    }
    EXPECT_FALSE(row.tags[0].empty());
    EXPECT_TRUE(formats.insert(row.formatName).second);
    EXPECT_TRUE(extensions.insert(asciiLower(row.listExtension, CharRule::kSingleByte)).second);
    EXPECT_TRUE(options.insert(row.consoleOption).second);
    EXPECT_TRUE(boxes.insert(static_cast<int>(digestBox(row.algorithm))).second);
    EXPECT_LE(static_cast<size_t>(digestBox(row.algorithm)), kOptionBoxCount);
    EXPECT_NE(digestBox(row.algorithm), OptionBox::kVersion);
    EXPECT_NE(digestBox(row.algorithm), OptionBox::kTime);
    EXPECT_NE(digestBox(row.algorithm), OptionBox::kUpperCase);
  }
  EXPECT_EQ(listFormats().size(), withFormat);
}

// BLAKE2b of every length b2sum -l writes: a tag "BLAKE2b-N" (cksum -a blake2b -l N) reads as
// the row of BLAKE2b's other lengths, and a pass computes that length.
TEST(AlgorithmTableTest, Blake2bOfEveryLengthFromItsTag) {
  DigestProviders providers;
  for (size_t bits = 8; bits <= 512; bits += 8) {
    SCOPED_TRACE(bits);
    ChecksumEntry entry;
    const std::string hex(bits / 4, 'c');
    ASSERT_EQ(parseChecksumLine("BLAKE2b-" + std::to_string(bits) + " (f) = " + hex, {}, &entry),
              LineKind::kEntry);
    const DigestAlgorithm expected =
        bits == 512 ? DigestAlgorithm::kBlake2b : DigestAlgorithm::kBlake2bOther;
    EXPECT_EQ(entry.algorithm, expected);
    EXPECT_EQ(entry.digest.size(), bits / 8);
    const std::unique_ptr<Digest> d =
        createDigest(digestRow(entry.algorithm), providers, entry.candidates);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->finish().size(), bits / 8);
  }
}

}  // namespace
}  // namespace sw
