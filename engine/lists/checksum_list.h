// Checksum lists as download pages publish them (SHA256SUMS, a .md5, an .sfv): the list's bytes
// decoded into lines, and each line parsed into the entry it names. Pure logic: the caller hands
// in the list's bytes as a source it reads (a file, a stream) and names the code page's
// character rule.
//
// The line forms read:
//   md5sum style  "HEX  NAME" (text mark) or "HEX *NAME" (binary mark)
//   BSD tag       "TAG (NAME) = HEX", with any number of blanks before the parenthesis, or
//                 "TAG(NAME)= HEX" as OpenSSL writes it; TAG is one of the spellings of a row of
//                 the algorithm table (engine/hashing/digests.h), in any case, also with a "-"
//   SFV           "NAME HEX8", the CRC-32 as the last field after a blank; the name may hold
//                 blanks
// A line of either of the first two forms that starts with "\" writes its name escaped as
// coreutils does: "\\" for a backslash, "\n" for a line feed, "\r" for a carriage return.
//
// A line's algorithm: its tag's ("BLAKE2b-N" for any N that b2sum -l takes: kBlake2bOther of
// N / 8 bytes); without a tag, the algorithms that the list's file name names (B2SUMS, .b3,
// .sha3-256, ...) among those whose values have the line's number of hex digits; else all of
// those, BLAKE2b of that length among them from 128 bits up: the line's candidates, between
// which the check decides (list_check.h). Hex digits may be of either case. A tag of an
// algorithm not in the table, or a list named for one (SHA224SUMS), makes its lines lines of an
// algorithm this program does not have, never entries of another.
//
// Everything here may be used from any thread; a reader is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/sys_error.h"
#include "base/text.h"
#include "base/utf.h"
#include "engine/hashing/digests.h"

namespace sw {

// How a list's bytes are text.
enum class ListEncoding : uint8_t {
  kUtf8,     // with or without a byte-order mark
  kUtf16Le,  // with its byte-order mark
  kCodePage  // bytes that are not valid UTF-8: the code page (GBK on Chinese Windows)
};

// One line of a list that names a file and its expected digest.
struct ChecksumEntry {
  // The algorithm the line is checked with: its tag's, or for a line without a tag the first of
  // its candidates.
  DigestAlgorithm algorithm = DigestAlgorithm::kMd5;
  // The algorithms the line may be of: its tag's alone, or every row of its digest's length.
  DigestSet candidates;
  // The expected value: the algorithm's own length; a CRC-32 as 4 bytes, high byte first.
  Bytes digest;
  // For a line of an algorithm not supported (LineKind::kUnsupported): its name as the tag or
  // the list's name gives it ("SM3"), or "" when only the number of digits shows it.
  Text unsupportedAlgorithm;
  // The file's name with the escapes undone: UTF-8, or the code page's bytes for a list in the
  // code page.
  Text name;
  // The name as the line writes it (escaped, when the line is), in the same encoding.
  Text written;
};

// What a list's file name says of its lines.
struct ListNameHints {
  // The extension of SFV lists (.sfv).
  bool sfv = false;
  // The algorithms whose lists have the name (B2SUMS: BLAKE2b and BLAKE2b of other lengths),
  // none when the name says nothing.
  DigestSet algorithms{};
  // A name of the lists of an algorithm not supported (SHA224SUMS, .sm3): its name ("SHA224")
  // and the length of its values; null when the name is not one.
  const char* unsupported = nullptr;
  size_t unsupportedLength = 0;
};
// The hints of a list's file name (or path).
ListNameHints listNameHints(std::string_view fileName);
// The hints of a name that says nothing but, perhaps, that the list is an SFV.
inline ListNameHints sfvHints(bool sfv) {
  ListNameHints hints;
  hints.sfv = sfv;
  return hints;
}

// What parsing a line needs besides the line.
struct LineRules {
  // A line that both the md5sum style and SFV fit ("0badcafe  name 1234abcd") is read as SFV.
  bool preferSfv = false;
  // Where characters start in the names: the code page's rule for a list in the code page,
  // single-byte for UTF-8.
  CharRule rule = CharRule::kSingleByte;
  // What the list's name says of its untagged lines.
  ListNameHints name{};
};

enum class LineKind : uint8_t {
  kEntry,        // a checksum line
  kBlank,        // empty, blanks only, or a comment ("#" as coreutils, ";" as SFV): passed over
  kOther,        // anything else
  kUnsupported,  // a checksum line of an algorithm not in the table (its tag, the list's name)
};

// Parses one line without its line end. Fills entry only for kEntry.
LineKind parseChecksumLine(std::string_view line, const LineRules& rules, ChecksumEntry* entry);

// The extensions that name a checksum list, each with its dot and in lower case (".md5", ...,
// ".sfv", then those only read, such as ".blake3"), from the rows: the shell's associations
// (sumwarden.exe --register) take them from here.
std::span<const std::string> checksumListExtensions();

// True for a file name (or path) that a checksum list usually has: a list extension or name of
// a row (.md5, ..., .sfv, .blake3) in any case, a name of the lists of an algorithm not here
// (.sha224), or a name ending in "SUMS" (SHA256SUMS).
bool looksLikeChecksumList(std::string_view fileName);

// True for a file name (or path) with the extension of SFV lists (.sfv) in any case.
bool hasSfvExtension(std::string_view fileName);

// Where a list's bytes come from, piece by piece: a file, a stream, or bytes held in memory.
class ListSource {
 public:
  struct Piece {
    size_t count = 0;    // bytes read
    SysError error = 0;  // not 0: the read failed, and nothing more comes
  };
  virtual ~ListSource() = default;
  // Reads up to n bytes (fewer is no sign of the end); none, without an error, at the end.
  virtual Piece read(uint8_t* buffer, size_t n) = 0;
  // The list's size when it is known before reading (a file's), for the share read so far.
  virtual std::optional<uint64_t> size() const { return std::nullopt; }
};

// A list held in memory, handed out in pieces of at most pieceSize bytes (all at once when 0).
class BytesListSource final : public ListSource {
 public:
  explicit BytesListSource(Bytes bytes, size_t pieceSize = 0)
      : bytes_(std::move(bytes)), pieceSize_(pieceSize) {}
  Piece read(uint8_t* buffer, size_t n) override;
  std::optional<uint64_t> size() const override { return bytes_.size(); }

 private:
  Bytes bytes_;
  size_t pieceSize_;
  size_t at_ = 0;
};

// The bounds of the reading, so that a list of any size is read in bounded memory.
struct ListReadLimits {
  // The bytes held ahead at most: a list is read into a buffer of this size, refilled as its
  // lines are taken. Also the share of a list that must show a checksum line (the probe).
  size_t window = size_t{1} << 20;
  // A line longer than this (its bytes before the line feed) is no checksum line: it is passed
  // over and counted among the lines that are not checksum lines. Less than the window, which
  // must hold a longest line and its line feed.
  size_t maxLine = size_t{64} << 10;
};

// Reads a list entry by entry as its bytes come: lines end with LF or CR LF; blank and comment
// lines are passed over; the other lines that are no checksum lines are counted. Once a ";"
// comment has been seen (SFV writers head their lists with them), the lines both the md5sum
// style and SFV fit are read as SFV. Memory: the window and one line, whatever the list's size.
//
// The list's encoding: a UTF-8 byte-order mark makes it UTF-8, FF FE makes it UTF-16 LE. Else it
// is UTF-8 as long as the bytes read so far are valid UTF-8; a list of up to a window's bytes is
// so judged whole before its first line. When bytes that are not UTF-8 come in a longer list,
// its lines not yet read out are read in the code page from then on (the lines before keep
// their UTF-8 reading). A list that is valid UTF-8 throughout is never read otherwise.
//
// A list longer than a window without a checksum line (one of an algorithm not here counts) in
// its first window is no list: it is refused before its first line (next() gives nothing, no
// line is counted), as a disk image given by mistake is. A read that fails ends the list: the
// lines before it count, a last line cut by it does not, and readError() tells why.
class ChecksumListReader {
 public:
  // source: the list's bytes; it must outlive the reader. name: what the list's file name says
  // (listNameHints). codePageRule: the character rule of the code page, for a list in it. Reads
  // the first window at once.
  ChecksumListReader(ListSource& source, const ListNameHints& name, CharRule codePageRule,
                     ListReadLimits limits = {});
  // A list held in memory.
  ChecksumListReader(Bytes list, const ListNameHints& name, CharRule codePageRule,
                     ListReadLimits limits = {});
  // sfvName: the list's file name has the extension .sfv and says nothing else.
  ChecksumListReader(Bytes list, bool sfvName, CharRule codePageRule)
      : ChecksumListReader(std::move(list), sfvHints(sfvName), codePageRule) {}

  ChecksumListReader(const ChecksumListReader&) = delete;
  ChecksumListReader& operator=(const ChecksumListReader&) = delete;

  ListEncoding encoding() const { return encoding_; }
  // True when names are UTF-8 (kUtf8, kUtf16Le); false when they are in the code page.
  bool namesInUtf8() const { return encoding_ != ListEncoding::kCodePage; }

  // Reads on to the next checksum line and fills entry; false at the end of the list.
  bool next(ChecksumEntry* entry);

  // The line of the entry last read, decoded (UTF-16 into UTF-8), without its line end. Valid
  // until the next call of next().
  std::string_view line() const { return line_; }
  // Lines read so far that are no checksum lines (kOther), over-long lines among them.
  size_t otherLines() const { return otherLines_; }
  // Lines read so far of an algorithm not supported (kUnsupported), and the name of the first
  // one's algorithm ("" when only its number of digits showed it).
  size_t unsupportedLines() const { return unsupportedLines_; }
  const Text& unsupportedAlgorithm() const { return unsupportedAlgorithm_; }
  // Called with the number (from 1) of each line that is no checksum line, as it is passed.
  void onOtherLine(std::function<void(size_t)> handler) { onOtherLine_ = std::move(handler); }
  // True when the list was refused for want of a checksum line in its first window.
  bool refused() const { return refused_; }
  // Not 0 when a read of the list failed: the list ended there.
  SysError readError() const { return readError_; }
  // How far the reading has come: bytes of the list read out as lines so far, and the list's
  // size when it was known before reading.
  uint64_t position() const { return base_ + start_; }
  std::optional<uint64_t> size() const { return source_->size(); }

 private:
  enum class Step : uint8_t { kLine, kOverLong, kEnd };
  // Reads the first window: the encoding, and the probe for a checksum line.
  void start(const ListNameHints& name);
  // The bytes read and not yet read out as lines.
  std::string_view unread() const;
  // Turns to the code page once the bytes read so far are not UTF-8.
  void followUtf8Checker();
  // Moves line_ to the next line; kOverLong for a line passed over for its length.
  Step nextLine();
  Step passOverLongLine();
  // The offset of the first line feed within the first limit bytes, or npos.
  size_t lineFeedIn(std::string_view bytes, size_t limit) const;
  size_t lineFeedSize() const;
  size_t longestLineWithFeed() const;
  // Sets line_ from the bytes of one line without its line feed.
  void takeLine(std::string_view bytes);
  // Moves the unread bytes to the buffer's start and reads on until the buffer is full or the
  // list has ended.
  void refill();
  void fill();
  // Whether the unread bytes hold a checksum line, read as next() would read them.
  bool windowHoldsChecksumLine();

  std::unique_ptr<ListSource> owned_;  // the source of a list held in memory
  ListSource* source_;
  ListReadLimits limits_;
  Bytes buffer_;
  size_t start_ = 0;   // the first byte not yet read out
  size_t end_ = 0;     // the end of the bytes read
  uint64_t base_ = 0;  // bytes of the list before the buffer's start
  bool atEnd_ = false;
  SysError readError_ = 0;
  bool refused_ = false;
  // Watches the bytes of a list read as UTF-8 without a byte-order mark, for one that is not.
  bool watchUtf8_ = false;
  Utf8Checker utf8_;
  CharRule codePageRule_;
  ListEncoding encoding_ = ListEncoding::kUtf8;
  LineRules rules_;
  std::string_view line_;
  std::string decoded_;   // the current line of a UTF-16 list, in UTF-8
  std::u16string units_;  // the same line's code units
  size_t otherLines_ = 0;
  size_t unsupportedLines_ = 0;
  Text unsupportedAlgorithm_;
  size_t lineNumber_ = 0;  // of the line last read
  std::function<void(size_t)> onOtherLine_;
};

}  // namespace sw
