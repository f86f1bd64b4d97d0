#include "engine/hashing/digests.h"

#include "engine/hashing/crc32.h"

namespace sw {
namespace {

template <SystemDigest algorithm>
std::unique_ptr<Digest> fromSystem(DigestProviders& providers) {
  return providers.create(algorithm);
}

std::unique_ptr<Digest> crc32(DigestProviders&) {
  return createCrc32Digest();
}

// hexText of the register: upper-case digits without leading zeros (0x0012D20A gives 12D20A).
Text crcDigits(std::span<const uint8_t> value) {
  uint32_t crc = 0;
  for (uint8_t b : value) crc = (crc << 8) | b;
  return value.empty() ? Text() : hexText(static_cast<int32_t>(crc));
}

// Costs: time per byte over 256 KiB blocks on an AMD EPYC with the SHA extensions, which
// OpenSSL uses (MD5 0.77 GB/s, SHA-1 1.9, SHA-256 1.8, SHA-512 0.84, CRC-32 13). Without those
// extensions SHA-1 and SHA-256 cost more; the rows stay a fair guess for sharing the work.
constexpr DigestRow kRows[] = {
    {DigestAlgorithm::kMd5, "MD5", 16, fromSystem<SystemDigest::kMd5>, lowerHex, 17},
    {DigestAlgorithm::kSha1, "SHA1", 20, fromSystem<SystemDigest::kSha1>, lowerHex, 7},
    {DigestAlgorithm::kCrc32, "CRC32", 4, crc32, crcDigits, 1},
    {DigestAlgorithm::kSha256, "SHA256", 32, fromSystem<SystemDigest::kSha256>, lowerHex, 7},
    {DigestAlgorithm::kSha512, "SHA512", 64, fromSystem<SystemDigest::kSha512>, lowerHex, 15},
};
static_assert(std::size(kRows) == kDigestAlgorithmCount);

constexpr bool rowsInOrder() {
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (static_cast<size_t>(kRows[i].algorithm) != i) return false;
  }
  return true;
}
static_assert(rowsInOrder(), "the row of an algorithm stands at its value");

}  // namespace

const DigestRow& digestRow(DigestAlgorithm algorithm) {
  return kRows[static_cast<size_t>(algorithm)];
}

std::span<const DigestRow> digestRows() {
  return kRows;
}

Text lowerHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  Text out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

}  // namespace sw
