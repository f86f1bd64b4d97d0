// The lines of the checksum lists that other tools read: the md5sum family (the digest in
// lower-case hex, two spaces, the name) and SFV (the name, a space, the CRC-32 in eight
// upper-case digits; ";" starts a comment). Names and lines are UTF-8, in every format: no list
// is written in the code page, so a name the code page cannot hold (Hangul, an emoji on Chinese
// Windows) is written whole, never with "?" for a file that does not exist. The callers give
// names in UTF-8 as the file system has them (ReadEntry::utf8 for the window's runs).
//
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/hashing/digests.h"
#include "platform/list_style.h"
#include "platform/paths.h"

namespace sw {

// A list format: the list form (ListForm) of one algorithm, as its row describes it.
struct ListFormat {
  DigestAlgorithm algorithm = DigestAlgorithm::kSha256;  // when none was chosen
  constexpr bool operator==(const ListFormat&) const = default;
};

// Every algorithm's list format, in the order the program offers them (the save dialog's types,
// the console's usage): the md5sum family in the order of the rows, then SFV.
std::span<const ListFormat> listFormats();

// The format of a name as the command line gives it (the rows' formatName: "md5sum", ...,
// "sfv"); nullopt for another.
std::optional<ListFormat> listFormatNamed(std::string_view name);

// The format a list's file name asks for: its extension (the rows' listExtension: .md5, ...,
// .sfv) or a name such as SHA256SUMS, in any case; nullopt for another name.
std::optional<ListFormat> listFormatOfFileName(std::string_view fileName);

// The list extensions in the order of listFormats(), each after prefix ("*." or "."), joined by
// between, the last one by beforeLast: ("*.", ";", ";") gives "*.md5;*.sha1;...;*.sfv".
std::string joinedListExtensions(std::string_view prefix, std::string_view between,
                                 std::string_view beforeLast);

// The digest whose value a format's lines carry.
DigestAlgorithm listAlgorithm(ListFormat format);

// What comes before the first line: nothing, or for SFV a comment line.
std::string listHeader(ListFormat format, const ListStyle& style);

// The line of one file, its line end included: the name as given, in UTF-8, and the value of
// listAlgorithm(format). nullopt when the format cannot hold the name: SFV has no escape for a
// line break, and reads a line that starts with ";" as a comment.
std::optional<std::string> listLine(ListFormat format, std::string_view name,
                                    std::span<const uint8_t> value, const ListStyle& style);

// A checksum list as it is written, by the console's --format and the window's 生成校验和文件
// alike: its header, then a line for each entry in order, and the count of the entries that got
// none. Used by one thread at a time.
class ChecksumListWriter {
 public:
  // Why an entry got no line.
  enum class LeftOut : uint8_t {
    kNone,
    kNoValue,  // its digest could not be computed
    kName,     // the format cannot hold its name (listLine)
  };

  ChecksumListWriter(ListFormat format, const ListStyle& style) : format_(format), style_(style) {}

  DigestAlgorithm algorithm() const { return listAlgorithm(format_); }
  std::string header() const { return listHeader(format_, style_); }
  // The line of the entry named name (UTF-8, as the list gives it) whose value is value (no
  // bytes: not computed); empty when the entry gets none, which *why (when given) tells.
  std::string line(std::string_view name, std::span<const uint8_t> value, LeftOut* why = nullptr);

  size_t listed() const { return listed_; }
  size_t leftOut() const { return leftOut_; }

 private:
  ListFormat format_;
  ListStyle style_;
  size_t listed_ = 0, leftOut_ = 0;
};

// The name that a list at listPath gives the file at filePath (both full paths, UTF-8): the path
// relative to the list's folder when the file lies below it, else the whole path.
std::string nameInList(std::string_view listPath, std::string_view filePath, PathRules rules);

}  // namespace sw
