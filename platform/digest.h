// The digests that the system supplies, behind one interface for a running digest: made for an
// algorithm, fed pieces in order, finished to its bytes.
//
// Windows: MD5 and SHA-1 from CryptoAPI with the "Microsoft Base Cryptographic Provider v1.0",
// the SHA-2 digests from CNG (bcrypt.dll); it has no SHA-3 and no BLAKE2b. POSIX: OpenSSL's
// EVP, for every algorithm here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/text.h"

namespace sw {

// A running digest. Used by one thread at a time; it may go to another thread between calls.
class Digest {
 public:
  virtual ~Digest() = default;
  // Appends data to the digest's input.
  virtual void update(std::span<const uint8_t> data) = 0;
  // The digest of everything appended, or no bytes when the system does not give it or refused
  // any piece appended (never the digest of a part). Called once, after the last update.
  virtual Bytes finish() = 0;
};

// The algorithms that a system may supply (see DigestProviders::supplies).
enum class SystemDigest : uint8_t {
  kMd5,
  kSha1,
  kSha256,
  kSha512,
  kSha384,
  kSha3_256,
  kSha3_384,
  kSha3_512,
  kBlake2b512,
};
inline constexpr size_t kSystemDigestCount = 9;

// Where the system's digests come from (CryptoAPI providers, CNG algorithms, EVP
// implementations), each opened on first use and kept, so that many files cost one set-up. It
// must outlive the digests it made. create is called by one thread at a time; the digests it
// made may be fed on other threads meanwhile.
class DigestProviders {
 public:
  DigestProviders();
  ~DigestProviders();

  // Whether this platform's system has the algorithm at all; the same answer every time. For
  // one it has not, create always gives null, and the engine computes it itself.
  static bool supplies(SystemDigest algorithm);

  // A new running digest; null when the system cannot set one up (the next call tries again).
  std::unique_ptr<Digest> create(SystemDigest algorithm);

  struct State;

 private:
  std::unique_ptr<State> state_;  // so neither copied nor moved
};

}  // namespace sw
