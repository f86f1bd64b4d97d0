#include "engine/lists/checksum_compare.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/hex.h"
#include "engine/report/labels.h"
#include "engine/report/report_layout.h"

namespace sw {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A";  // "：" in UTF-8

bool isChecksumLength(size_t n) {
  const std::span<const size_t> counts = checksumDigitCounts();
  return std::find(counts.begin(), counts.end(), n) != counts.end();
}

std::string_view trimmed(std::string_view t, std::string_view what) {
  const size_t first = t.find_first_not_of(what);
  if (first == std::string_view::npos) return {};
  return t.substr(first, t.find_last_not_of(what) - first + 1);
}

// A tag names an algorithm: letters, digits, "-" and "_", starting with a letter.
bool isTag(std::string_view t) {
  if (t.empty() || !((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'))) return false;
  return std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
  });
}

// text without a leading "TAG:", "TAG =", "TAG：" or "0x", and the blanks after it.
std::string_view withoutTag(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      isHexDigit(text[2])) {
    return text.substr(2);
  }
  size_t end = text.find_first_of(":=");
  size_t markLength = 1;
  const size_t colon = text.find(kFullWidthColon);
  if (colon < end) {
    end = colon;
    markLength = kFullWidthColon.size();
  }
  if (end == std::string_view::npos || !isTag(trimmed(text.substr(0, end), kBlanks))) return text;
  return trimmed(text.substr(end + markLength), kBlanks);
}

bool sameDigits(std::string_view value, std::string_view digits, DigestAlgorithm algorithm) {
  const DigestRow& row = digestRow(algorithm);
  if (row.textForm == DigestTextForm::kNumber) {
    const std::optional<uint32_t> listed = hexNumber(value);
    return digits.size() == row.length * 2 && listed && listed == hexNumber(digits);
  }
  return allHexDigits(value) && equalIgnoringAsciiCase(value, digits);
}

}  // namespace

std::span<const size_t> checksumDigitCounts() {
  static const std::vector<size_t> counts = [] {
    std::vector<size_t> all;
    for (const DigestRow& row : digestRows()) all.push_back(row.length * 2);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
  }();
  return counts;
}

constexpr size_t kLongestUngrouped = 16;

std::optional<std::string> pastedChecksum(std::string_view text) {
  text = trimmed(text, " \t\r\n");
  if (text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  text = withoutTag(text);

  // The groups of digits read so far, and the longest run of them that has a checksum's length.
  // A first group of its own length above that of a CRC-32 is the whole checksum: what follows
  // is a name, even one made of hex digits. Values are written in groups only when long: groups
  // joined count from above 16 digits, so "CBF43926 deadbeef" is a CRC-32 and a name, not an
  // XXH3.
  std::string digits;
  size_t best = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    const std::string_view group = text.substr(at, end - at);
    if (!allHexDigits(group) || digits.size() + group.size() > checksumDigitCounts().back()) break;
    const bool first = digits.empty();
    digits += group;
    if (isChecksumLength(digits.size()) && (first || digits.size() > kLongestUngrouped)) {
      best = digits.size();
      if (first && best > checksumDigitCounts().front()) break;
    }
    at = text.find_first_not_of(kBlanks, end);
  }
  if (best == 0) return std::nullopt;
  digits.resize(best);
  std::transform(digits.begin(), digits.end(), digits.begin(), lowerAsciiChar);
  return digits;
}

namespace {

// Calls visit(number, line) for each line of a text whose lines end in "\r\n", until it returns
// true.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
  size_t number = 0;
  for (size_t start = 0; start <= text.size(); ++number) {
    const size_t end = std::min(text.find("\r\n", start), text.size());
    if (visit(number, text.substr(start, end - start))) return;
    start = end + 2;
  }
}

// True when line is algorithm's digest line with the value digits.
bool showsDigits(std::string_view line, DigestAlgorithm algorithm, std::string_view digits) {
  const Text& label = digestLabel(algorithm);
  return line.starts_with(label) &&
         sameDigits(trimmed(line.substr(label.size()), kBlanks), digits, algorithm);
}

}  // namespace

size_t lineBreaksIn(std::string_view report) {
  size_t lines = 0;
  for (size_t at = report.find("\r\n"); at != std::string_view::npos;
       at = report.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

bool valueHasDigits(std::span<const uint8_t> value, DigestAlgorithm algorithm,
                    std::string_view digits) {
  return !value.empty() && sameDigits(digestRow(algorithm).text(value), digits, algorithm);
}

std::optional<ReportMatch> findChecksumInRun(std::string_view report,
                                             std::span<const ReadEntry> entries, size_t reportLines,
                                             std::string_view digits) {
  for (const ReadEntry& entry : entries) {
    for (const DigestRow& row : digestRows()) {
      const auto k = static_cast<size_t>(row.algorithm);
      if (!entry.shown.contains(row.algorithm) ||
          !sameDigits(row.text(entry.values[k]), digits, row.algorithm)) {
        continue;
      }
      const size_t lines = lineBreaksIn(report);  // the number of the report's last line
      std::optional<size_t> at;
      const size_t written = lines - std::min(lines, reportLines) + entry.lineOfRun[k];
      forEachLine(report, [&](size_t number, std::string_view line) {
        if (showsDigits(line, row.algorithm, digits)) at = number;
        return at == written;
      });
      if (!at) return std::nullopt;
      return ReportMatch{*at, fileNameOf(entry.path), row.algorithm};
    }
  }
  return std::nullopt;
}

}  // namespace sw
