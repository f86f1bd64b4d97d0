// The table of algorithms: one row says everything about an algorithm, and every other part of
// the program (the report's lines and options, the lists' tags, names and line forms, the
// console's options, the save dialog's types, the compare's lengths) is derived from the rows.
// Adding an algorithm is one value of DigestAlgorithm, one row here and its implementation
// (for one the system supplies, a row in each platform's digest file).
//
// Everything here may be used from any thread; the rows never change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "base/hex.h"
#include "base/text.h"
#include "platform/digest.h"

namespace sw {

// The order of the values is the order of the report's digest lines: the lines of the first
// five, then those of the newer algorithms. kBlake2bOther has no line: it is BLAKE2b of a length
// a list names (b2sum -l N), checked but never reported.
enum class DigestAlgorithm : uint8_t {
  kMd5,
  kSha1,
  kCrc32,
  kSha256,
  kSha512,
  kSha384,
  kSha3_256,
  kSha3_384,
  kSha3_512,
  kBlake2b,
  kBlake3,
  kXxh3,
  kXxh128,
  kXxh64,
  kBlake2bOther,
};
inline constexpr size_t kDigestAlgorithmCount = 15;

// Where an algorithm's implementation comes from.
enum class DigestSource : uint8_t {
  kSystem,   // the platform: CryptoAPI or CNG on Windows, OpenSSL's EVP on POSIX
  kEngine,   // the program's own code
  kPackage,  // a library compiled from an installed package's sources
};

// How a value is written as text.
enum class DigestTextForm : uint8_t {
  kHex,     // two lower-case hex digits a byte
  kNumber,  // one number in upper-case hex without leading zeros; read back from 1 to 2 * length
            // digits
};

// The line form of a list written with --format (and 生成校验和文件).
enum class ListForm : uint8_t {
  kSum,  // "hex  name", as md5sum and its family write it; the lists listed first
  kTag,  // "TAG (name) = hex", BSD style, as xxhsum -H3 writes it
  kSfv,  // "name HEX", the value in upper-case digits, under a ";" comment
};

// How a list's lines write a name that holds "\", a line feed or a carriage return.
enum class NameEscapes : uint8_t {
  kCoreutils,  // on POSIX, the line starts with "\" and the name has "\\", "\n", "\r"
  kNone,       // as it is (xxhsum); a name with a line break cannot be listed
};

struct DigestRow {
  DigestAlgorithm algorithm;
  // "MD5", "SHA1", "CRC32", ...: the report's label before its "：", the window's menu item or
  // box, and the name in messages.
  const char* name;
  size_t length;  // bytes of a value
  // A new running digest; null when it cannot be set up.
  std::unique_ptr<Digest> (*create)(DigestProviders& providers);
  DigestTextForm textForm;
  // The value as the report writes it (before its upper-case option), in textForm.
  Text (*text)(std::span<const uint8_t> value);
  // Time per byte relative to the others (CRC-32: 1), by which a pass over several digests
  // shares them between its two threads.
  int cost;
  DigestSource source;

  // The report. describedBox: the number of the window's option box that chooses the line
  // (选择框3 to 5; the line starts on, and the console's option turns it off); 0 for a line that
  // starts off, added by a checkable item of the window's system menu and by the console's
  // option.
  int describedBox;
  const char* consoleOption;  // "--no-md5", "--sha256"

  // Lists. The tag's spellings in BSD ("TAG (name) = hex"), OpenSSL ("TAG(name)= hex") and
  // coreutils cksum lines, compared ignoring case and "-"; the first is the one written.
  std::array<std::string_view, 3> tags;
  const char* formatName;  // --format=NAME
  ListForm listForm;
  const char* listType;       // the type in the save dialog: "MD5", "SFV"
  const char* listExtension;  // the extension of a list's file name, after its "."
  const char* sumsName;       // a list's whole file name ("MD5SUMS"), "" when there is none
  NameEscapes nameEscapes = NameEscapes::kCoreutils;
  // More extensions and whole names that lists of the algorithm have (".blake3", "B3SUMS"),
  // read but never written; "" for none.
  std::array<std::string_view, 3> otherListNames{};
  // For a row whose lists give the length (kBlake2bOther): a new running digest of that many
  // bytes, 1 to maxLength. Null for a row of one length, whose create gives it.
  std::unique_ptr<Digest> (*createOfLength)(DigestProviders& providers, size_t bytes) = nullptr;
  size_t maxLength = 0;
};

// Whether the row has a line in the report (with a box, a console option and a menu item) and
// a list format (--format, the save dialog's type, a list extension). kBlake2bOther has
// neither: it is only read from lists.
bool hasReportLine(const DigestRow& row);
bool hasListFormat(const DigestRow& row);

// The row of an algorithm.
const DigestRow& digestRow(DigestAlgorithm algorithm);
// All rows, in the order of DigestAlgorithm.
std::span<const DigestRow> digestRows();

// A set of algorithms, as a pass is asked to compute them. With kBlake2bOther it also says the
// length of that value (otherLength, in bytes).
class DigestSet {
 public:
  constexpr DigestSet() = default;
  constexpr DigestSet(std::initializer_list<DigestAlgorithm> algorithms) {
    for (DigestAlgorithm a : algorithms) add(a);
  }
  constexpr void add(DigestAlgorithm a) { bits_ |= bit(a); }
  constexpr bool contains(DigestAlgorithm a) const { return (bits_ & bit(a)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr void remove(DigestAlgorithm a) { bits_ &= ~bit(a); }
  constexpr void setOtherLength(size_t bytes) { otherLength_ = static_cast<uint8_t>(bytes); }
  constexpr size_t otherLength() const { return otherLength_; }
  // How many algorithms the set holds.
  constexpr int size() const {
    int n = 0;
    for (uint32_t b = bits_; b != 0; b &= b - 1) ++n;
    return n;
  }
  // The algorithm of the lowest value in the set; only when it is not empty.
  constexpr DigestAlgorithm first() const {
    unsigned k = 0;
    while ((bits_ & (1u << k)) == 0) ++k;
    return static_cast<DigestAlgorithm>(k);
  }
  // Also the Authenticode digests that the signatures of a PE file name (FileHash::authenticode).
  // A flag of its own beside the algorithms' bits, so that no row's value can ever be taken for
  // it; empty() and first() speak of the algorithms alone.
  constexpr void addSignatures() { signatures_ = true; }
  constexpr bool signatures() const { return signatures_; }
  constexpr bool operator==(const DigestSet&) const = default;

 private:
  static_assert(kDigestAlgorithmCount <= 32, "a bit of bits_ for each algorithm");
  static constexpr uint32_t bit(DigestAlgorithm a) { return 1u << static_cast<unsigned>(a); }
  uint32_t bits_ = 0;
  uint8_t otherLength_ = 0;
  bool signatures_ = false;
};

// A new running digest of the algorithm, for a set that holds it (the set gives the length of
// kBlake2bOther); null when it cannot be set up.
std::unique_ptr<Digest> createDigest(const DigestRow& row, DigestProviders& providers,
                                     const DigestSet& set);

}  // namespace sw
