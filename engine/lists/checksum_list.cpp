#include "engine/lists/checksum_list.h"

#include <algorithm>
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

// The algorithms whose values have this many hex digits, for a line without a tag.
DigestSet algorithmsOfDigits(size_t digits) {
  DigestSet candidates;
  for (const DigestRow& row : digestRows()) {
    if (row.length * 2 == digits) candidates.add(row.algorithm);
  }
  return candidates;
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

// The algorithm a tag names: one of the spellings of its row, in any case, with or without "-".
std::optional<DigestAlgorithm> algorithmOfTag(std::string_view tag) {
  const Text plain = plainTag(tag);
  for (const DigestRow& row : digestRows()) {
    for (std::string_view spelling : row.tags) {
      if (!spelling.empty() && plain == plainTag(spelling)) return row.algorithm;
    }
  }
  return std::nullopt;
}

// The hex digits as the algorithm's value. A value written as a number (a CRC-32) has up to its
// length's digits, as the report writes it without leading zeros; every other value has exactly
// its length.
bool decodeDigest(std::string_view hex, DigestAlgorithm algorithm, Bytes* out) {
  const DigestRow& row = digestRow(algorithm);
  if (row.textForm == DigestTextForm::kHex)
    return hex.size() == row.length * 2 && decodeHex(hex, out);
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

// [\]HEX  NAME or [\]HEX *NAME, the algorithm from the number of digits. As coreutils reads
// them, the first blank may be a tab, and a name may follow one blank alone ("HEX NAME",
// "HEX\tNAME") when it starts with neither a blank nor "*"; not for a CRC-32, which coreutils
// never writes so and which an SFV line "HEX8 HEX8" would be taken for.
bool parseMd5sumStyle(std::string_view body, const LineRules& rules, ChecksumEntry* entry) {
  const bool escaped = body.starts_with('\\');
  if (escaped) body.remove_prefix(1);
  const size_t digits = hexDigitRun(body);
  const DigestSet candidates = algorithmsOfDigits(digits);
  if (candidates.empty() || body.size() < digits + 2 || !isBlank(body[digits])) return false;
  size_t nameStart = digits + 2;
  if (body[digits + 1] != ' ' && body[digits + 1] != '*') {
    if (candidates.contains(DigestAlgorithm::kCrc32)) return false;
    nameStart = digits + 1;
  }
  entry->candidates = candidates;
  entry->algorithm = candidates.first();
  return decodeDigest(body.substr(0, digits), entry->algorithm, &entry->digest) &&
         setName(body.substr(nameStart), escaped, rules, entry);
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
  return decodeDigest(crc, *algorithm, &entry->digest) && setName(name, false, rules, entry);
}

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
    const std::optional<DigestAlgorithm> algorithm = algorithmOfTag(bsd.tag);
    if (!algorithm) {
      return parseMd5sumStyle(body, rules, entry) ? LineKind::kEntry : LineKind::kOther;
    }
    entry->algorithm = *algorithm;
    entry->candidates = DigestSet{*algorithm};
    const bool ok = decodeDigest(bsd.hex, *algorithm, &entry->digest) &&
                    setName(bsd.name, bsd.escaped, rules, entry);
    return ok ? LineKind::kEntry : LineKind::kOther;
  }
  if (rules.preferSfv && parseSfv(body, rules, entry)) return LineKind::kEntry;
  if (parseMd5sumStyle(body, rules, entry)) return LineKind::kEntry;
  if (!rules.preferSfv && parseSfv(body, rules, entry)) return LineKind::kEntry;
  return LineKind::kOther;
}

namespace {

// The list extensions of the rows, with their ".".
bool hasListExtension(std::string_view fileName, ListForm form) {
  for (const DigestRow& row : digestRows()) {
    if (row.listForm == form &&
        endsWithIgnoringAsciiCase(fileName, std::string(".") + row.listExtension)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::span<const std::string> checksumListExtensions() {
  // Made once from the rows, which never change; each row's extension once, in the rows' order.
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> made;
    for (const DigestRow& row : digestRows()) {
      std::string extension = std::string(".") + row.listExtension;
      for (char& c : extension) c = lowerAsciiChar(c);
      if (std::find(made.begin(), made.end(), extension) == made.end()) made.push_back(extension);
    }
    return made;
  }();
  return extensions;
}

bool looksLikeChecksumList(std::string_view fileName) {
  for (const std::string& extension : checksumListExtensions()) {
    if (endsWithIgnoringAsciiCase(fileName, extension)) return true;
  }
  return fileName.ends_with("SUMS");
}

bool hasSfvExtension(std::string_view fileName) {
  return hasListExtension(fileName, ListForm::kSfv);
}

ChecksumListReader::ChecksumListReader(Bytes list, bool sfvName, CharRule codePageRule)
    : list_(std::move(list)) {
  rules_.preferSfv = sfvName;
  const std::string_view all(reinterpret_cast<const char*>(list_.data()), list_.size());
  if (all.starts_with("\xEF\xBB\xBF")) {
    position_ = 3;
  } else if (all.starts_with("\xFF\xFE")) {
    encoding_ = ListEncoding::kUtf16Le;
    position_ = 2;
  } else if (!isValidUtf8(all)) {
    encoding_ = ListEncoding::kCodePage;
    rules_.rule = codePageRule;
  }
}

bool ChecksumListReader::nextLine() {
  if (position_ >= list_.size()) return false;
  if (encoding_ == ListEncoding::kUtf16Le) {
    // Code units up to the next LF; a last odd byte is no unit and is left out.
    units_.clear();
    size_t at = position_;
    for (; at + 1 < list_.size(); at += 2) {
      const char16_t unit = static_cast<char16_t>(list_[at] | (list_[at + 1] << 8));
      if (unit == u'\n') break;
      units_ += unit;
    }
    position_ = std::min(at + 2, list_.size());
    if (!units_.empty() && units_.back() == u'\r') units_.pop_back();
    decoded_ = utf16ToUtf8(units_);
    line_ = decoded_;
    return true;
  }
  const std::string_view rest(reinterpret_cast<const char*>(list_.data()) + position_,
                              list_.size() - position_);
  const size_t end = rest.find('\n');
  line_ = rest.substr(0, end);
  position_ += end == std::string_view::npos ? rest.size() : end + 1;
  if (line_.ends_with('\r')) line_.remove_suffix(1);
  return true;
}

bool ChecksumListReader::next(ChecksumEntry* entry) {
  while (nextLine()) {
    ++lineNumber_;
    const LineKind kind = parseChecksumLine(line_, rules_, entry);
    if (kind == LineKind::kEntry) return true;
    if (kind == LineKind::kOther) {
      ++otherLines_;
      if (onOtherLine_) onOtherLine_(lineNumber_);
    }
    const size_t first = line_.find_first_not_of(" \t");
    if (kind == LineKind::kBlank && first != std::string_view::npos && line_[first] == ';') {
      rules_.preferSfv = true;
    }
  }
  return false;
}

}  // namespace sw
