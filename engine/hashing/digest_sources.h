// Where each of the newer digests comes from: the system where it supplies the algorithm
// (DigestProviders::supplies) and can set it up, otherwise the engine's own implementation or a
// library compiled into the program. Each function has the shape of a digest row's create, so a
// table can name it directly; the BLAKE2b lengths go through makeBlake2bOf<bytes>.
//
//   SHA-384                 system (EVP; CNG)
//   SHA3-256, -384, -512    system (EVP) or Sha3 (keccak.h)
//   BLAKE2b-512             system (EVP) or Blake2b (blake2b.h)
//   BLAKE2b, other lengths  Blake2b
//   BLAKE3                  Blake3Digest (blake3_digest.h)
//   XXH3, XXH128            Xxh3Digest (xxh3_digest.h)
//   XXH64                   Xxh64Digest (xxh3_digest.h)
//
// Each gives a new running digest; only SHA-384, which has no other source, may give null (when
// the system cannot set one up). Thread rules as for DigestProviders::create.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/digest.h"

namespace sw {

std::unique_ptr<Digest> makeSha384(DigestProviders& providers);
std::unique_ptr<Digest> makeSha3_256(DigestProviders& providers);
std::unique_ptr<Digest> makeSha3_384(DigestProviders& providers);
std::unique_ptr<Digest> makeSha3_512(DigestProviders& providers);
// digestBytes: 1 to 64 (b2sum -l 8 * digestBytes).
std::unique_ptr<Digest> makeBlake2b(DigestProviders& providers, size_t digestBytes);
std::unique_ptr<Digest> makeBlake3(DigestProviders& providers);
std::unique_ptr<Digest> makeXxh3(DigestProviders& providers);
std::unique_ptr<Digest> makeXxh128(DigestProviders& providers);
std::unique_ptr<Digest> makeXxh64(DigestProviders& providers);

template <size_t kDigestBytes>
std::unique_ptr<Digest> makeBlake2bOf(DigestProviders& providers) {
  static_assert(kDigestBytes >= 1 && kDigestBytes <= 64);
  return makeBlake2b(providers, kDigestBytes);
}

}  // namespace sw
