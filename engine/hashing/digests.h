// Every digest the program can compute, one row each: its name, its length, how to make a
// running one, the text form of its value, and its relative cost. Adding an algorithm is one
// value of DigestAlgorithm and one row here (and, for one the system supplies, one row in each
// platform's digest file).
//
// Everything here may be used from any thread; the rows never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "base/text.h"
#include "platform/digest.h"

namespace sw {

enum class DigestAlgorithm : uint8_t { kMd5, kSha1, kCrc32, kSha256, kSha512 };
inline constexpr size_t kDigestAlgorithmCount = 5;

struct DigestRow {
  DigestAlgorithm algorithm;
  const char* name;  // "MD5", "SHA1", "CRC32", ...
  size_t length;     // bytes of a value
  // A new running digest; null when it cannot be set up.
  std::unique_ptr<Digest> (*create)(DigestProviders& providers);
  // The value as the report writes it (before its upper-case option).
  Text (*text)(std::span<const uint8_t> value);
  // Time per byte relative to the others (CRC-32: 1), by which a pass over several digests
  // shares them between its two threads.
  int cost;
};

// The row of an algorithm.
const DigestRow& digestRow(DigestAlgorithm algorithm);
// All rows, in the order of DigestAlgorithm.
std::span<const DigestRow> digestRows();

// Two lower-case hexadecimal digits a byte, high nibble first.
Text lowerHex(std::span<const uint8_t> bytes);

// A set of algorithms, as a pass is asked to compute them.
class DigestSet {
 public:
  constexpr DigestSet() = default;
  constexpr DigestSet(std::initializer_list<DigestAlgorithm> algorithms) {
    for (DigestAlgorithm a : algorithms) add(a);
  }
  constexpr void add(DigestAlgorithm a) { bits_ |= bit(a); }
  constexpr bool contains(DigestAlgorithm a) const { return (bits_ & bit(a)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  // Also the Authenticode digests that the signatures of a PE file name (FileHash::authenticode).
  constexpr void addSignatures() { bits_ |= kSignatures; }
  constexpr bool signatures() const { return (bits_ & kSignatures) != 0; }
  constexpr bool operator==(const DigestSet&) const = default;

 private:
  static constexpr uint32_t kSignatures = 1u << 31;
  static constexpr uint32_t bit(DigestAlgorithm a) { return 1u << static_cast<unsigned>(a); }
  uint32_t bits_ = 0;
};

}  // namespace sw
