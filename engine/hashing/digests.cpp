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
constexpr auto kHex = DigestTextForm::kHex;
constexpr auto kSystem = DigestSource::kSystem;
constexpr DigestRow kRows[] = {
    {DigestAlgorithm::kMd5,
     "MD5",
     16,
     fromSystem<SystemDigest::kMd5>,
     kHex,
     lowerHex,
     17,
     kSystem,
     3,
     "--no-md5",
     {"MD5"},
     "md5sum",
     ListForm::kSum,
     "MD5",
     "md5",
     "MD5SUMS"},
    {DigestAlgorithm::kSha1,
     "SHA1",
     20,
     fromSystem<SystemDigest::kSha1>,
     kHex,
     lowerHex,
     7,
     kSystem,
     4,
     "--no-sha1",
     {"SHA1"},
     "sha1sum",
     ListForm::kSum,
     "SHA1",
     "sha1",
     "SHA1SUMS"},
    {DigestAlgorithm::kCrc32,
     "CRC32",
     4,
     crc32,
     DigestTextForm::kNumber,
     crcDigits,
     1,
     DigestSource::kEngine,
     5,
     "--no-crc32",
     {"CRC32"},
     "sfv",
     ListForm::kSfv,
     "SFV",
     "sfv",
     ""},
    {DigestAlgorithm::kSha256,
     "SHA256",
     32,
     fromSystem<SystemDigest::kSha256>,
     kHex,
     lowerHex,
     7,
     kSystem,
     0,
     "--sha256",
     {"SHA256", "SHA2-256"},
     "sha256sum",
     ListForm::kSum,
     "SHA256",
     "sha256",
     "SHA256SUMS"},
    {DigestAlgorithm::kSha512,
     "SHA512",
     64,
     fromSystem<SystemDigest::kSha512>,
     kHex,
     lowerHex,
     15,
     kSystem,
     0,
     "--sha512",
     {"SHA512", "SHA2-512"},
     "sha512sum",
     ListForm::kSum,
     "SHA512",
     "sha512",
     "SHA512SUMS"},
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

}  // namespace sw
