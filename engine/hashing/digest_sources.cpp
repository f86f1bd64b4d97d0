#include "engine/hashing/digest_sources.h"

#include "engine/hashing/blake2b.h"
#include "engine/hashing/blake3_digest.h"
#include "engine/hashing/keccak.h"
#include "engine/hashing/xxh3_digest.h"

namespace sw {
namespace {

// The system's digest when this platform's system has the algorithm, else the engine's. The
// engine's also stands in when the system has it but cannot set it up (an OpenSSL limited to its
// FIPS provider has no BLAKE2b): the values are the same.
template <typename Own, typename... Args>
std::unique_ptr<Digest> systemOrOwn(DigestProviders& providers, SystemDigest algorithm,
                                    Args... args) {
  if (DigestProviders::supplies(algorithm)) {
    if (std::unique_ptr<Digest> system = providers.create(algorithm)) return system;
  }
  return std::make_unique<Own>(args...);
}

}  // namespace

std::unique_ptr<Digest> makeSha384(DigestProviders& providers) {
  return providers.create(SystemDigest::kSha384);
}

std::unique_ptr<Digest> makeSha3_256(DigestProviders& providers) {
  return systemOrOwn<Sha3>(providers, SystemDigest::kSha3_256, size_t{32});
}

std::unique_ptr<Digest> makeSha3_384(DigestProviders& providers) {
  return systemOrOwn<Sha3>(providers, SystemDigest::kSha3_384, size_t{48});
}

std::unique_ptr<Digest> makeSha3_512(DigestProviders& providers) {
  return systemOrOwn<Sha3>(providers, SystemDigest::kSha3_512, size_t{64});
}

std::unique_ptr<Digest> makeBlake2b(DigestProviders& providers, size_t digestBytes) {
  if (digestBytes == Blake2b::kMaxDigestBytes) {
    return systemOrOwn<Blake2b>(providers, SystemDigest::kBlake2b512, digestBytes);
  }
  return std::make_unique<Blake2b>(digestBytes);
}

std::unique_ptr<Digest> makeBlake3(DigestProviders&) {
  return std::make_unique<Blake3Digest>();
}

std::unique_ptr<Digest> makeXxh3(DigestProviders&) {
  return std::make_unique<Xxh3Digest>(64);
}

std::unique_ptr<Digest> makeXxh128(DigestProviders&) {
  return std::make_unique<Xxh3Digest>(128);
}

std::unique_ptr<Digest> makeXxh64(DigestProviders&) {
  return std::make_unique<Xxh64Digest>();
}

}  // namespace sw
