// BLAKE2b (RFC 7693), unkeyed, with any digest length from 1 to 64 bytes, over a stream fed in
// pieces: b2sum -l N and cksum -a blake2b -l N write these values for N = 8 * length bits. The
// system supplies only the 64-byte one (OpenSSL's BLAKE2b512), and only on POSIX.
//
// A Blake2b is used by one thread at a time; it may go to another thread between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/text.h"
#include "platform/digest.h"

namespace sw {

class Blake2b final : public Digest {
 public:
  static constexpr size_t kBlockBytes = 128;
  static constexpr size_t kMaxDigestBytes = 64;

  // digestBytes: 1 to 64; any other value is taken as 64.
  explicit Blake2b(size_t digestBytes);

  // Appends data, of any size, to the input.
  void update(std::span<const uint8_t> data) override;
  // The digest of everything appended, digestBytes long. Called once, after the last update.
  Bytes finish() override;

 private:
  void compress(const uint8_t* block, uint64_t lastFlag);
  void count(size_t bytes);

  uint64_t h_[8];
  uint64_t counted_[2] = {0, 0};  // bytes compressed so far, low word first
  size_t digestBytes_;
  // Bytes of input not yet compressed, up to a whole block: the last block is compressed with a
  // flag of its own, so a full block waits until more input follows it or finish comes.
  size_t pending_ = 0;
  uint8_t block_[kBlockBytes] = {};
};

}  // namespace sw
