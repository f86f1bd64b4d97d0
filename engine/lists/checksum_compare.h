// Comparing a checksum that the user pastes (from a download page, a mail, a list) with the
// digest lines of the report: reading the checksum out of the pasted text, and finding the line
// that holds it.
//
// Pure functions; safe from any thread once the labels are settled (at start-up).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text.h"
#include "engine/hashing/digests.h"
#include "engine/report/verify_job.h"

namespace sw {

// The numbers of hex digits a checksum may have, those of the rows' lengths (8, 32, 40, 64, 128),
// each once, smallest first.
std::span<const size_t> checksumDigitCounts();

// The hex digits of the one checksum that text holds, in lower case; nullopt when it holds none.
// A checksum has one of checksumDigitCounts() hex digits of either case, in one piece or in groups
// separated by blanks ("25F9E794 323B4538 ..."). Around it, and ignored: blanks and line ends at
// either end; before it a tag ending in ":", "=" or "：" ("sha256:", "SHA-256 = ", "MD5：") or
// "0x"; after it a blank and anything else (a file name, "*name" as md5sum writes it). Text of
// more than one line is no checksum. text: UTF-8 or the code page; only its ASCII is read.
std::optional<std::string> pastedChecksum(std::string_view text);

// True when value, a digest of algorithm, is the checksum whose digits pastedChecksum gave: the
// same hex digits in either case, or for a value written as a number (CRC-32) the same number.
bool valueHasDigits(std::span<const uint8_t> value, DigestAlgorithm algorithm,
                    std::string_view digits);

// A digest line of the report that holds a checksum.
struct ReportMatch {
  size_t line = 0;  // its number, from 0, in a text whose lines end in "\r\n"
  // The name of its block: the rest of the nearest "文件名：" line above it; empty when none is.
  Text fileName;
  DigestAlgorithm algorithm = DigestAlgorithm::kMd5;
};

// The report's CR LF line breaks.
size_t lineBreaksIn(std::string_view report);

// The digest of the run that kept entries (VerifyJob::readEntries) whose value is digits, among
// those its blocks show: the first in the order of the entries and the rows. Only the values the
// run computed count, never the report's text, so that no text of a file (a version field, a
// name) can pass for a digest. The match names the entry's file and the line of report that
// shows the value: where the run wrote it when the report still ends with the run's lines
// (reportLines: VerifyJob::reportLinesOfRun), else the last line of the report that shows it.
// nullopt when no value is digits, or the report no longer shows it (it was cleared).
std::optional<ReportMatch> findChecksumInRun(std::string_view report,
                                             std::span<const ReadEntry> entries, size_t reportLines,
                                             std::string_view digits);

}  // namespace sw
