#include "engine/lists/checksum_list.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/hex.h"
#include "base/utf.h"

namespace sw {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isTagChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// The algorithms a line without a tag may be of: those of the list's name whose values have
// this many hex digits (BLAKE2b of any length b2sum writes, for a B2SUMS); else every row of that
// length, with BLAKE2b of the length from 128 bits up, where b2sum -l and a row can meet.
DigestSet algorithmsOfDigits(size_t digits, const ListNameHints& name) {
  DigestSet byLength;
  for (const DigestRow& row : digestRows()) {
    if (row.createOfLength == nullptr && row.length * 2 == digits) byLength.add(row.algorithm);
  }
  const size_t bytes = digits / 2;
  const DigestRow& other = digestRow(DigestAlgorithm::kBlake2bOther);
  const bool otherFits = digits % 2 == 0 && bytes >= 1 && bytes <= other.maxLength &&
                         !byLength.contains(DigestAlgorithm::kBlake2b);
  const auto withOther = [&](DigestSet set) {
    set.add(DigestAlgorithm::kBlake2bOther);
    set.setOtherLength(bytes);
    return set;
  };
  if (!name.algorithms.empty()) {
    DigestSet named;
    for (const DigestRow& row : digestRows()) {
      if (byLength.contains(row.algorithm) && name.algorithms.contains(row.algorithm)) {
        named.add(row.algorithm);
      }
    }
    if (otherFits && name.algorithms.contains(DigestAlgorithm::kBlake2bOther)) {
      named = withOther(named);
    }
    if (!named.empty()) return named;
  }
  if (!byLength.empty() && otherFits && bytes >= 16) return withOther(byLength);
  return byLength;
}

// The tag in upper case without its "-": the spellings "SHA-256", "sha256" and "Sha-256" are
// one.
Text plainTag(std::string_view tag) {
  Text plain;
  for (char c : tag) {
    if (c != '-') plain += upperAsciiChar(c);
  }
  return plain;
}

// The algorithms a tag names: one of the spellings of a row, in any case, with or without "-";
// or "BLAKE2b-N" for another N that b2sum -l takes (a multiple of 8 up to 512), the set then
// giving the length. Empty for a tag of no algorithm here.
DigestSet algorithmOfTag(std::string_view tag) {
  const Text plain = plainTag(tag);
  for (const DigestRow& row : digestRows()) {
    for (std::string_view spelling : row.tags) {
      if (!spelling.empty() && plain == plainTag(spelling)) return DigestSet{row.algorithm};
    }
  }
  constexpr std::string_view kBlake2b = "BLAKE2B";
  const std::string_view bits =
      std::string_view(plain).substr(std::min(plain.size(), kBlake2b.size()));
  if (!plain.starts_with(kBlake2b) || bits.empty() || bits.size() > 3 || bits[0] == '0' ||
      bits.find_first_not_of("0123456789") != std::string_view::npos) {
    return {};
  }
  const size_t n = std::stoul(std::string(bits));
  if (n % 8 != 0 || n / 8 > digestRow(DigestAlgorithm::kBlake2bOther).maxLength) return {};
  DigestSet set{DigestAlgorithm::kBlake2bOther};
  set.setOtherLength(n / 8);
  return set;
}

// The length of the algorithm's values in a set that holds it.
size_t lengthIn(DigestAlgorithm algorithm, const DigestSet& set) {
  const DigestRow& row = digestRow(algorithm);
  return row.createOfLength != nullptr && set.otherLength() != 0 ? set.otherLength() : row.length;
}

// The hex digits as a value of length bytes. A value written as a number (a CRC-32) has up to
// its length's digits, as the report writes it without leading zeros; every other value has
// exactly its length.
bool decodeDigest(std::string_view hex, DigestAlgorithm algorithm, size_t length, Bytes* out) {
  const DigestRow& row = digestRow(algorithm);
  if (row.textForm == DigestTextForm::kHex) return hex.size() == length * 2 && decodeHex(hex, out);
  out->clear();
  if (hex.empty() || hex.size() > row.length * 2) return false;
  uint64_t n = 0;
  for (char c : hex) n = (n << 4) | static_cast<uint64_t>(hexDigitValue(c));
  for (size_t k = row.length; k-- > 0;) out->push_back(static_cast<uint8_t>(n >> (8 * k)));
  return true;
}

// Undoes coreutils' escapes; false for a "\" that starts none of them. Under the double-byte
// rule the second byte of a character (which may be 0x5C) is never taken for a backslash.
bool unescapeName(std::string_view written, CharRule rule, Text* name) {
  name->clear();
  for (size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    if (rule == CharRule::kDoubleByte && static_cast<unsigned char>(c) >= 0x80) {
      name->append(written.substr(i, 2));
      ++i;
      continue;
    }
    if (c != '\\') {
      *name += c;
      continue;
    }
    if (++i == written.size()) return false;
    switch (written[i]) {
      case '\\':
        *name += '\\';
        break;
      case 'n':
        *name += '\n';
        break;
      case 'r':
        *name += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

bool setName(std::string_view written, bool escaped, const LineRules& rules, ChecksumEntry* entry) {
  if (written.empty()) return false;
  entry->written.assign(written);
  if (!escaped) {
    entry->name.assign(written);
    return true;
  }
  return unescapeName(written, rules.rule, &entry->name) && !entry->name.empty();
}

// The parts of a line of the BSD form: [\]TAG[blanks](NAME) = HEX.
struct BsdParts {
  bool escaped = false;
  std::string_view tag, name, hex;
};

bool splitBsd(std::string_view body, BsdParts* parts) {
  parts->escaped = body.starts_with('\\');
  if (parts->escaped) body.remove_prefix(1);
  size_t i = 0;
  while (i < body.size() && isTagChar(body[i])) ++i;
  if (i == 0) return false;
  parts->tag = body.substr(0, i);
  while (i < body.size() && isBlank(body[i])) ++i;
  if (i == body.size() || body[i] != '(') return false;
  // The digest is the run of hex digits that ends the line; ") = " before it (")= " as OpenSSL
  // writes it) ends the name, which may hold either itself.
  std::string_view rest = body.substr(i + 1);
  size_t digits = 0;
  while (digits < rest.size() && isHexDigit(rest[rest.size() - 1 - digits])) ++digits;
  parts->hex = rest.substr(rest.size() - digits);
  rest.remove_suffix(digits);
  for (std::string_view close : {") = ", ")= "}) {
    if (digits > 0 && rest.ends_with(close)) {
      parts->name = rest.substr(0, rest.size() - close.size());
      return true;
    }
  }
  return false;
}

// Fewest digits of a line without a tag taken for a value of an algorithm not supported, when
// no row has its length: 128 bits, as MD4 and SM3 have.
constexpr size_t kUnsupportedDigits = 32;

// [\]HEX  NAME or [\]HEX *NAME, the algorithm from the number of digits and the list's name. As
// coreutils reads them, the first blank may be a tab, and a name may follow one blank alone
// ("HEX NAME", "HEX\tNAME") when it starts with neither a blank nor "*"; not for a CRC-32, which
// coreutils never writes so and which an SFV line "HEX8 HEX8" would be taken for.
LineKind parseMd5sumStyle(std::string_view body, const LineRules& rules, ChecksumEntry* entry) {
  const bool escaped = body.starts_with('\\');
  if (escaped) body.remove_prefix(1);
  const size_t digits = hexDigitRun(body);
  if (digits == 0 || body.size() < digits + 2 || !isBlank(body[digits])) return LineKind::kOther;
  const bool oneBlank = body[digits + 1] != ' ' && body[digits + 1] != '*';
  const size_t nameStart = oneBlank ? digits + 1 : digits + 2;
  const DigestSet candidates = algorithmsOfDigits(digits, rules.name);
  if (oneBlank && (candidates.empty() || candidates.contains(DigestAlgorithm::kCrc32))) {
    return LineKind::kOther;
  }
  if (rules.name.unsupported != nullptr && digits == rules.name.unsupportedLength * 2) {
    entry->unsupportedAlgorithm = rules.name.unsupported;
    return LineKind::kUnsupported;
  }
  if (candidates.empty()) {
    if (digits % 2 != 0 || digits < kUnsupportedDigits) return LineKind::kOther;
    entry->unsupportedAlgorithm.clear();
    return LineKind::kUnsupported;
  }
  entry->candidates = candidates;
  entry->algorithm = candidates.first();
  const bool ok = decodeDigest(body.substr(0, digits), entry->algorithm,
                               lengthIn(entry->algorithm, candidates), &entry->digest) &&
                  setName(body.substr(nameStart), escaped, rules, entry);
  return ok ? LineKind::kEntry : LineKind::kOther;
}

// The algorithm of SFV lines: the row whose list form it is.
std::optional<DigestAlgorithm> sfvAlgorithm() {
  for (const DigestRow& row : digestRows()) {
    if (row.listForm == ListForm::kSfv) return row.algorithm;
  }
  return std::nullopt;
}

// NAME HEX8: the CRC-32 after the last blank; the blanks before it part it from the name.
bool parseSfv(std::string_view body, const LineRules& rules, ChecksumEntry* entry) {
  while (!body.empty() && isBlank(body.back())) body.remove_suffix(1);
  const size_t blank = body.find_last_of(" \t");
  if (blank == std::string_view::npos) return false;
  const std::string_view crc = body.substr(blank + 1);
  const std::optional<DigestAlgorithm> algorithm = sfvAlgorithm();
  if (!algorithm || crc.size() != digestRow(*algorithm).length * 2 || !allHexDigits(crc)) {
    return false;
  }
  std::string_view name = body.substr(0, blank);
  while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
  entry->algorithm = *algorithm;
  entry->candidates = DigestSet{*algorithm};
  return decodeDigest(crc, *algorithm, digestRow(*algorithm).length, &entry->digest) &&
         setName(name, false, rules, entry);
}

// Fewest digits of a tagged line of a tag not in the table taken for a checksum line of an
// algorithm not supported (XXH32's 8 and more), rather than for some other line.
constexpr size_t kUnsupportedTagDigits = 8;

}  // namespace

LineKind parseChecksumLine(std::string_view line, const LineRules& rules, ChecksumEntry* entry) {
  size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  const std::string_view body = line.substr(start);
  if (body.empty() || body[0] == '#' || body[0] == ';') return LineKind::kBlank;
  // No file name holds a NUL; the system would read the name only up to it.
  if (body.find('\0') != std::string_view::npos) return LineKind::kOther;

  // A tagged line is one whatever its tag: "CRC32C (x) = 8 digits" must not pass for SFV, nor
  // "MD4 (x) = 32 digits" for MD5. Only an md5sum-style line whose name looks like the rest of
  // a tagged line ("HEX  (draft) = cafe") has the same shape, with its digest for a tag.
  BsdParts bsd;
  if (splitBsd(body, &bsd)) {
    const DigestSet tagged = algorithmOfTag(bsd.tag);
    if (tagged.empty()) {
      const LineKind kind = parseMd5sumStyle(body, rules, entry);
      if (kind != LineKind::kOther || bsd.hex.size() < kUnsupportedTagDigits) return kind;
      entry->unsupportedAlgorithm.assign(bsd.tag);
      return LineKind::kUnsupported;
    }
    entry->algorithm = tagged.first();
    entry->candidates = tagged;
    const bool ok = decodeDigest(bsd.hex, entry->algorithm, lengthIn(entry->algorithm, tagged),
                                 &entry->digest) &&
                    setName(bsd.name, bsd.escaped, rules, entry);
    return ok ? LineKind::kEntry : LineKind::kOther;
  }
  if (rules.preferSfv && parseSfv(body, rules, entry)) return LineKind::kEntry;
  const LineKind kind = parseMd5sumStyle(body, rules, entry);
  if (kind != LineKind::kOther) return kind;
  if (!rules.preferSfv && parseSfv(body, rules, entry)) return LineKind::kEntry;
  return LineKind::kOther;
}

namespace {

std::string_view baseName(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

// Whether a list's name is one of the names a row or table gives: an extension (after the last
// "."), or a whole name when it ends in "SUMS"; in any case.
bool nameIs(std::string_view base, std::string_view listName) {
  if (listName.empty()) return false;
  if (listName.ends_with("SUMS")) return equalIgnoringAsciiCase(base, listName);
  const size_t dot = base.rfind('.');
  return dot != std::string_view::npos && equalIgnoringAsciiCase(base.substr(dot + 1), listName);
}

bool rowHasName(const DigestRow& row, std::string_view base) {
  if (row.listExtension != nullptr && nameIs(base, row.listExtension)) return true;
  if (row.sumsName != nullptr && nameIs(base, row.sumsName)) return true;
  for (std::string_view other : row.otherListNames) {
    if (nameIs(base, other)) return true;
  }
  return false;
}

// Lists of algorithms this program does not have, by the names their tools give them.
struct UnsupportedList {
  const char* algorithm;
  size_t length;
  std::array<std::string_view, 3> names;
};
constexpr UnsupportedList kUnsupportedLists[] = {
    {"SHA224", 28, {"sha224", "SHA224SUMS"}}, {"SM3", 32, {"sm3", "SM3SUMS"}},
    {"MD4", 16, {"md4", "MD4SUMS"}},          {"RIPEMD160", 20, {"rmd160", "ripemd160"}},
    {"XXH32", 4, {"xxh32", "XXH32SUMS"}},  // xxhsum -H0
    {"BLAKE2s", 32, {"b2s", "blake2s"}},
};

}  // namespace

ListNameHints listNameHints(std::string_view fileName) {
  const std::string_view base = baseName(fileName);
  ListNameHints hints;
  for (const DigestRow& row : digestRows()) {
    if (!rowHasName(row, base)) continue;
    hints.algorithms.add(row.algorithm);
    if (row.listForm == ListForm::kSfv) hints.sfv = true;
  }
  for (const UnsupportedList& list : kUnsupportedLists) {
    for (std::string_view name : list.names) {
      if (nameIs(base, name)) {
        hints.unsupported = list.algorithm;
        hints.unsupportedLength = list.length;
      }
    }
  }
  return hints;
}

std::span<const std::string> checksumListExtensions() {
  // Made once from the rows, which never change; each extension once, in the rows' order: the
  // one a row writes, then those it reads (".blake3").
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> made;
    const auto add = [&](std::string_view name) {
      if (name.empty() || name.ends_with("SUMS")) return;
      // Appended, not "." + name: GCC 12 at -O3 warns of an overlapping copy in that form.
      std::string extension(1, '.');
      for (char c : name) extension.push_back(lowerAsciiChar(c));
      if (std::find(made.begin(), made.end(), extension) == made.end()) made.push_back(extension);
    };
    for (const DigestRow& row : digestRows()) {
      if (row.listExtension != nullptr) add(row.listExtension);
    }
    for (const DigestRow& row : digestRows()) {
      for (std::string_view name : row.otherListNames) add(name);
    }
    return made;
  }();
  return extensions;
}

bool looksLikeChecksumList(std::string_view fileName) {
  const ListNameHints hints = listNameHints(fileName);
  return !hints.algorithms.empty() || hints.unsupported != nullptr || fileName.ends_with("SUMS");
}

bool hasSfvExtension(std::string_view fileName) {
  return listNameHints(fileName).sfv;
}

ListSource::Piece BytesListSource::read(uint8_t* buffer, size_t n) {
  size_t count = std::min(n, bytes_.size() - at_);
  if (pieceSize_ != 0) count = std::min(count, pieceSize_);
  std::copy_n(bytes_.data() + at_, count, buffer);
  at_ += count;
  return {count, 0};
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

}  // namespace

ChecksumListReader::ChecksumListReader(ListSource& source, const ListNameHints& name,
                                       CharRule codePageRule, ListReadLimits limits)
    : source_(&source), limits_(limits), codePageRule_(codePageRule) {
  start(name);
}

ChecksumListReader::ChecksumListReader(Bytes list, const ListNameHints& name, CharRule codePageRule,
                                       ListReadLimits limits)
    : owned_(std::make_unique<BytesListSource>(std::move(list))),
      source_(owned_.get()),
      limits_(limits),
      codePageRule_(codePageRule) {
  start(name);
}

void ChecksumListReader::start(const ListNameHints& name) {
  rules_.preferSfv = name.sfv;
  rules_.name = name;
  // A list whose size is known takes no more room than it needs, unless it grows meanwhile.
  const std::optional<uint64_t> size = source_->size();
  buffer_.resize(size ? static_cast<size_t>(std::min<uint64_t>(*size + 1, limits_.window))
                      : limits_.window);
  fill();
  const std::string_view first = unread();
  if (first.starts_with(kUtf8Mark)) {
    start_ = kUtf8Mark.size();
  } else if (first.starts_with(kUtf16Mark)) {
    encoding_ = ListEncoding::kUtf16Le;
    start_ = kUtf16Mark.size();
  } else {
    watchUtf8_ = true;
    utf8_.feed(first);
    if (atEnd_ && readError_ == 0) utf8_.finish();
    followUtf8Checker();
  }
  if (!atEnd_ && end_ >= limits_.window && !windowHoldsChecksumLine()) refused_ = true;
}

std::string_view ChecksumListReader::unread() const {
  return std::string_view(reinterpret_cast<const char*>(buffer_.data()) + start_, end_ - start_);
}

void ChecksumListReader::followUtf8Checker() {
  if (!watchUtf8_ || utf8_.valid()) return;
  watchUtf8_ = false;
  encoding_ = ListEncoding::kCodePage;
  rules_.rule = codePageRule_;
}

void ChecksumListReader::fill() {
  const size_t from = end_;
  while (!atEnd_ && end_ < buffer_.size()) {
    const ListSource::Piece piece = source_->read(buffer_.data() + end_, buffer_.size() - end_);
    end_ += piece.count;
    if (piece.error != 0) readError_ = piece.error;
    if (piece.error != 0 || piece.count == 0) atEnd_ = true;
  }
  if (!watchUtf8_) return;
  utf8_.feed(std::string_view(reinterpret_cast<const char*>(buffer_.data()) + from, end_ - from));
  if (atEnd_ && readError_ == 0) utf8_.finish();
}

void ChecksumListReader::refill() {
  if (start_ > 0) {
    std::copy(buffer_.begin() + static_cast<ptrdiff_t>(start_),
              buffer_.begin() + static_cast<ptrdiff_t>(end_), buffer_.begin());
    base_ += start_;
    end_ -= start_;
    start_ = 0;
  }
  if (end_ == buffer_.size() && buffer_.size() < limits_.window) {
    buffer_.resize(std::min(limits_.window, buffer_.size() * 2));
  }
  fill();
}

size_t ChecksumListReader::lineFeedIn(std::string_view bytes, size_t limit) const {
  bytes = bytes.substr(0, limit);
  if (encoding_ != ListEncoding::kUtf16Le) return bytes.find('\n');
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    if (bytes[at] == '\n' && bytes[at + 1] == '\0') return at;
  }
  return std::string_view::npos;
}

size_t ChecksumListReader::lineFeedSize() const {
  return encoding_ == ListEncoding::kUtf16Le ? 2 : 1;
}

size_t ChecksumListReader::longestLineWithFeed() const {
  return limits_.maxLine + lineFeedSize();
}

void ChecksumListReader::takeLine(std::string_view bytes) {
  if (encoding_ != ListEncoding::kUtf16Le) {
    line_ = bytes;
    if (line_.ends_with('\r')) line_.remove_suffix(1);
    return;
  }
  // A last odd byte is no code unit and is left out.
  units_.clear();
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    units_ += static_cast<char16_t>(static_cast<uint8_t>(bytes[at]) |
                                    (static_cast<uint8_t>(bytes[at + 1]) << 8));
  }
  if (!units_.empty() && units_.back() == u'\r') units_.pop_back();
  decoded_ = utf16ToUtf8(units_);
  line_ = decoded_;
}

ChecksumListReader::Step ChecksumListReader::nextLine() {
  for (;;) {
    const std::string_view bytes = unread();
    const size_t feed = lineFeedIn(bytes, longestLineWithFeed());
    if (feed != std::string_view::npos) {
      takeLine(bytes.substr(0, feed));
      start_ += feed + lineFeedSize();
      return Step::kLine;
    }
    if (bytes.size() >= longestLineWithFeed()) return passOverLongLine();
    if (atEnd_) {
      if (bytes.size() > limits_.maxLine) return passOverLongLine();
      // A last line cut by a failed read is not the list's line: it is left out.
      const bool whole = !bytes.empty() && readError_ == 0;
      if (whole) takeLine(bytes);
      start_ = end_;
      return whole ? Step::kLine : Step::kEnd;
    }
    refill();
  }
}

// The line's bytes are passed over up to its line feed, whatever their number: the buffer
// never holds more than its window of them.
ChecksumListReader::Step ChecksumListReader::passOverLongLine() {
  for (;;) {
    const std::string_view bytes = unread();
    const size_t feed = lineFeedIn(bytes, std::string_view::npos);
    if (feed != std::string_view::npos) {
      start_ += feed + lineFeedSize();
      return Step::kOverLong;
    }
    // The odd byte of a UTF-16 list stays, so that the code units keep their places.
    start_ = atEnd_ || encoding_ != ListEncoding::kUtf16Le ? end_ : end_ - bytes.size() % 2;
    if (atEnd_) return Step::kOverLong;
    refill();
  }
}

// As next() would read the window, without counting or telling anything: a line that is cut
// by the window's end is read as it stands.
bool ChecksumListReader::windowHoldsChecksumLine() {
  LineRules rules = rules_;
  ChecksumEntry entry;
  std::string_view rest = unread();
  while (!rest.empty()) {
    size_t feed = lineFeedIn(rest, longestLineWithFeed());
    if (feed == std::string_view::npos && rest.size() < longestLineWithFeed()) feed = rest.size();
    if (feed == std::string_view::npos) {
      feed = std::min(rest.size(), lineFeedIn(rest, std::string_view::npos));
    } else {
      takeLine(rest.substr(0, feed));
      const LineKind kind = parseChecksumLine(line_, rules, &entry);
      if (kind == LineKind::kEntry || kind == LineKind::kUnsupported) return true;
      const size_t first = line_.find_first_not_of(" \t");
      if (kind == LineKind::kBlank && first != std::string_view::npos && line_[first] == ';') {
        rules.preferSfv = true;
      }
    }
    rest.remove_prefix(std::min(rest.size(), feed + lineFeedSize()));
  }
  line_ = {};
  return false;
}

bool ChecksumListReader::next(ChecksumEntry* entry) {
  if (refused_) return false;
  for (;;) {
    // Bytes that are not UTF-8 have come: the lines from here on are in the code page.
    followUtf8Checker();
    const Step step = nextLine();
    if (step == Step::kEnd) return false;
    ++lineNumber_;
    const LineKind kind =
        step == Step::kOverLong ? LineKind::kOther : parseChecksumLine(line_, rules_, entry);
    if (kind == LineKind::kEntry) return true;
    if (kind == LineKind::kOther) {
      ++otherLines_;
      if (onOtherLine_) onOtherLine_(lineNumber_);
    }
    if (kind == LineKind::kUnsupported && unsupportedLines_++ == 0) {
      unsupportedAlgorithm_ = entry->unsupportedAlgorithm;
    }
    if (step == Step::kOverLong) continue;
    const size_t first = line_.find_first_not_of(" \t");
    if (kind == LineKind::kBlank && first != std::string_view::npos && line_[first] == ';') {
      rules_.preferSfv = true;
    }
  }
}

}  // namespace sw
