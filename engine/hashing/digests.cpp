#include "engine/hashing/digests.h"

#include "engine/hashing/crc32.h"
#include "engine/hashing/digest_sources.h"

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
// OpenSSL uses (MD5 0.77 GB/s, SHA-1 1.9, SHA-256 1.8, SHA-512 and SHA-384 0.84, SHA3-256 0.5,
// SHA3-384 0.38, SHA3-512 0.27, BLAKE2b 1.0, BLAKE3 on one thread with AVX2 4, XXH3 and XXH128
// 20, CRC-32 13; XXH64, not measured, is taken to cost what XXH3 does). Without those extensions
// SHA-1 and SHA-256 cost more; the rows stay a fair guess for sharing the work.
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
    {DigestAlgorithm::kSha384,
     "SHA384",
     48,
     makeSha384,
     kHex,
     lowerHex,
     15,
     kSystem,
     0,
     "--sha384",
     {"SHA384", "SHA2-384"},
     "sha384sum",
     ListForm::kSum,
     "SHA384",
     "sha384",
     "SHA384SUMS"},
    {DigestAlgorithm::kSha3_256,
     "SHA3-256",
     32,
     makeSha3_256,
     kHex,
     lowerHex,
     26,
     kSystem,
     0,
     "--sha3-256",
     {"SHA3-256"},
     "sha3-256sum",
     ListForm::kSum,
     "SHA3-256",
     "sha3-256",
     "SHA3-256SUMS",
     NameEscapes::kCoreutils,
     {"sha3"}},
    {DigestAlgorithm::kSha3_384,
     "SHA3-384",
     48,
     makeSha3_384,
     kHex,
     lowerHex,
     34,
     kSystem,
     0,
     "--sha3-384",
     {"SHA3-384"},
     "sha3-384sum",
     ListForm::kSum,
     "SHA3-384",
     "sha3-384",
     "SHA3-384SUMS",
     NameEscapes::kCoreutils,
     {"sha3"}},
    {DigestAlgorithm::kSha3_512,
     "SHA3-512",
     64,
     makeSha3_512,
     kHex,
     lowerHex,
     48,
     kSystem,
     0,
     "--sha3-512",
     {"SHA3-512"},
     "sha3-512sum",
     ListForm::kSum,
     "SHA3-512",
     "sha3-512",
     "SHA3-512SUMS",
     NameEscapes::kCoreutils,
     {"sha3"}},
    {DigestAlgorithm::kBlake2b,
     "BLAKE2b",
     64,
     makeBlake2bOf<64>,
     kHex,
     lowerHex,
     13,
     kSystem,
     0,
     "--blake2b",
     {"BLAKE2b", "BLAKE2b-512"},
     "b2sum",
     ListForm::kSum,
     "BLAKE2b",
     "b2",
     "B2SUMS",
     NameEscapes::kCoreutils,
     {"blake2b", "blake2", "BLAKE2SUMS"}},
    {DigestAlgorithm::kBlake3,
     "BLAKE3",
     32,
     makeBlake3,
     kHex,
     lowerHex,
     3,
     DigestSource::kPackage,
     0,
     "--blake3",
     {"BLAKE3"},
     "b3sum",
     ListForm::kSum,
     "BLAKE3",
     "b3",
     "B3SUMS",
     NameEscapes::kCoreutils,
     {"blake3"}},
    {DigestAlgorithm::kXxh3,
     "XXH3",
     8,
     makeXxh3,
     kHex,
     lowerHex,
     1,
     DigestSource::kPackage,
     0,
     "--xxh3",
     {"XXH3"},
     "xxh3sum",
     ListForm::kTag,
     "XXH3",
     "xxh3",
     "",
     NameEscapes::kNone,
     {"xxh"}},
    {DigestAlgorithm::kXxh128,
     "XXH128",
     16,
     makeXxh128,
     kHex,
     lowerHex,
     1,
     DigestSource::kPackage,
     0,
     "--xxh128",
     {"XXH128"},
     "xxh128sum",
     ListForm::kSum,
     "XXH128",
     "xxh128",
     "",
     NameEscapes::kNone},
    // xxhsum's default algorithm: its untagged lines have XXH3's length, and a list that does
    // not name its algorithm is settled between the two by its files.
    {DigestAlgorithm::kXxh64,
     "XXH64",
     8,
     makeXxh64,
     kHex,
     lowerHex,
     1,
     DigestSource::kPackage,
     0,
     "--xxh64",
     {"XXH64"},
     "xxh64sum",
     ListForm::kSum,
     "XXH64",
     "xxh64",
     "XXH64SUMS",
     NameEscapes::kNone,
     {"xxh"}},
    // BLAKE2b of a length that a list names (b2sum -l N, cksum -a blake2b -l N, the tag
    // "BLAKE2b-N"): no report line and no list format of its own. create gives BLAKE2b-256,
    // the length most often chosen.
    {DigestAlgorithm::kBlake2bOther,
     "BLAKE2b-N",
     32,
     makeBlake2bOf<32>,
     kHex,
     lowerHex,
     13,
     DigestSource::kEngine,
     0,
     nullptr,
     {},
     nullptr,
     ListForm::kSum,
     nullptr,
     nullptr,
     "",
     NameEscapes::kCoreutils,
     {"b2", "B2SUMS", "blake2b"},
     makeBlake2b,
     64},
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

bool hasReportLine(const DigestRow& row) {
  return row.consoleOption != nullptr;
}

bool hasListFormat(const DigestRow& row) {
  return row.formatName != nullptr;
}

std::unique_ptr<Digest> createDigest(const DigestRow& row, DigestProviders& providers,
                                     const DigestSet& set) {
  if (row.createOfLength != nullptr && set.otherLength() != 0) {
    return row.createOfLength(providers, set.otherLength());
  }
  return row.create(providers);
}

}  // namespace sw
