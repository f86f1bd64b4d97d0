// SHA-3 (FIPS 202): the Keccak-f[1600] permutation and the SHA-3 sponge over a stream fed in
// pieces, for the platforms whose system has no SHA-3 of its own (Windows), and for tests that
// hold it against the system's.
//
// A Sha3 is used by one thread at a time; it may go to another thread between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/text.h"
#include "platform/digest.h"

namespace sw {

// The 24 rounds of Keccak-f[1600] on a state of 25 lanes; lane x + 5y holds the bits of column
// x, row y, least significant bit first (FIPS 202, 3.1.2, on a little-endian machine).
void keccakF1600(uint64_t (&lanes)[25]);

// A running SHA3-224, -256, -384 or -512.
class Sha3 final : public Digest {
 public:
  // digestBytes: 28, 32, 48 or 64; any other value is taken as 32.
  explicit Sha3(size_t digestBytes);

  // Appends data, of any size, to the input.
  void update(std::span<const uint8_t> data) override;
  // The digest of everything appended, digestBytes long. Called once, after the last update.
  Bytes finish() override;

 private:
  void absorb(const uint8_t* block);

  uint64_t lanes_[25] = {};
  size_t digestBytes_;
  size_t rate_;              // bytes of input a permutation takes: 200 - 2 * digestBytes
  size_t pending_ = 0;       // bytes in block_ not yet absorbed, fewer than rate_
  uint8_t block_[144] = {};  // the largest rate, SHA3-224's
};

}  // namespace sw
