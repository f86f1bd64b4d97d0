#include "engine/hashing/keccak.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/little_endian.h"

namespace sw {
namespace {

constexpr uint64_t kRoundConstants[24] = {
    0x0000000000000001, 0x0000000000008082, 0x800000000000808A, 0x8000000080008000,
    0x000000000000808B, 0x0000000080000001, 0x8000000080008081, 0x8000000000008009,
    0x000000000000008A, 0x0000000000000088, 0x0000000080008009, 0x000000008000000A,
    0x000000008000808B, 0x800000000000008B, 0x8000000000008089, 0x8000000000008003,
    0x8000000000008002, 0x8000000000000080, 0x000000000000800A, 0x800000008000000A,
    0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008,
};

}  // namespace

// The state lives in 25 local lanes (aYX is lane X + 5Y), so that the compiler keeps them in
// registers; each pass of the loop makes two rounds, a into e and e back into a. In a round,
// b0..b4 are the five lanes of one output row after theta, rho and pi (row Y takes, at column X,
// the lane at column X + 3Y, row X), which chi then combines.
//
// Six lanes (1, 2, 8, 12, 17, 20) are held complemented inside the permutation ("lane
// complementing", from the Keccak team's implementation notes): theta and rho carry a complement
// through, and with the right choice of AND or OR, chi then needs one NOT a row instead of five.
// Each chi line below was chosen for the complements of its inputs and output by checking all
// eight combinations of bits; the tests hold the result against OpenSSL.
void keccakF1600(uint64_t (&lanes)[25]) {
  uint64_t a00 = lanes[0], a01 = ~lanes[1], a02 = ~lanes[2], a03 = lanes[3], a04 = lanes[4];
  uint64_t a10 = lanes[5], a11 = lanes[6], a12 = lanes[7], a13 = ~lanes[8], a14 = lanes[9];
  uint64_t a20 = lanes[10], a21 = lanes[11], a22 = ~lanes[12], a23 = lanes[13], a24 = lanes[14];
  uint64_t a30 = lanes[15], a31 = lanes[16], a32 = ~lanes[17], a33 = lanes[18], a34 = lanes[19];
  uint64_t a40 = ~lanes[20], a41 = lanes[21], a42 = lanes[22], a43 = lanes[23], a44 = lanes[24];
  uint64_t e00, e01, e02, e03, e04, e10, e11, e12, e13, e14, e20, e21, e22, e23, e24;
  uint64_t e30, e31, e32, e33, e34, e40, e41, e42, e43, e44;
  uint64_t b0, b1, b2, b3, b4, c0, c1, c2, c3, c4, d0, d1, d2, d3, d4;
  for (int i = 0; i < 24; i += 2) {
    c0 = a00 ^ a10 ^ a20 ^ a30 ^ a40;
    c1 = a01 ^ a11 ^ a21 ^ a31 ^ a41;
    c2 = a02 ^ a12 ^ a22 ^ a32 ^ a42;
    c3 = a03 ^ a13 ^ a23 ^ a33 ^ a43;
    c4 = a04 ^ a14 ^ a24 ^ a34 ^ a44;
    d0 = c4 ^ std::rotl(c1, 1);
    d1 = c0 ^ std::rotl(c2, 1);
    d2 = c1 ^ std::rotl(c3, 1);
    d3 = c2 ^ std::rotl(c4, 1);
    d4 = c3 ^ std::rotl(c0, 1);
    b0 = a00 ^ d0;
    b1 = std::rotl(a11 ^ d1, 44);
    b2 = std::rotl(a22 ^ d2, 43);
    b3 = std::rotl(a33 ^ d3, 21);
    b4 = std::rotl(a44 ^ d4, 14);
    e00 = b0 ^ (b1 | b2) ^ kRoundConstants[i];
    e01 = b1 ^ (~b2 | b3);
    e02 = b2 ^ (b3 & b4);
    e03 = b3 ^ (b4 | b0);
    e04 = b4 ^ (b0 & b1);
    b0 = std::rotl(a03 ^ d3, 28);
    b1 = std::rotl(a14 ^ d4, 20);
    b2 = std::rotl(a20 ^ d0, 3);
    b3 = std::rotl(a31 ^ d1, 45);
    b4 = std::rotl(a42 ^ d2, 61);
    e10 = b0 ^ (b1 | b2);
    e11 = b1 ^ (b2 & b3);
    e12 = b2 ^ (b3 | ~b4);
    e13 = b3 ^ (b4 | b0);
    e14 = b4 ^ (b0 & b1);
    b0 = std::rotl(a01 ^ d1, 1);
    b1 = std::rotl(a12 ^ d2, 6);
    b2 = std::rotl(a23 ^ d3, 25);
    b3 = std::rotl(a34 ^ d4, 8);
    b4 = std::rotl(a40 ^ d0, 18);
    e20 = b0 ^ (b1 | b2);
    e21 = b1 ^ (b2 & b3);
    e22 = b2 ^ (~b3 & b4);
    e23 = ~b3 ^ (b4 | b0);
    e24 = b4 ^ (b0 & b1);
    b0 = std::rotl(a04 ^ d4, 27);
    b1 = std::rotl(a10 ^ d0, 36);
    b2 = std::rotl(a21 ^ d1, 10);
    b3 = std::rotl(a32 ^ d2, 15);
    b4 = std::rotl(a43 ^ d3, 56);
    e30 = b0 ^ (b1 & b2);
    e31 = b1 ^ (b2 | b3);
    e32 = b2 ^ (~b3 | b4);
    e33 = ~b3 ^ (b4 & b0);
    e34 = b4 ^ (b0 | b1);
    b0 = std::rotl(a02 ^ d2, 62);
    b1 = std::rotl(a13 ^ d3, 55);
    b2 = std::rotl(a24 ^ d4, 39);
    b3 = std::rotl(a30 ^ d0, 41);
    b4 = std::rotl(a41 ^ d1, 2);
    e40 = b0 ^ (~b1 & b2);
    e41 = ~b1 ^ (b2 | b3);
    e42 = b2 ^ (b3 & b4);
    e43 = b3 ^ (b4 | b0);
    e44 = b4 ^ (b0 & b1);
    c0 = e00 ^ e10 ^ e20 ^ e30 ^ e40;
    c1 = e01 ^ e11 ^ e21 ^ e31 ^ e41;
    c2 = e02 ^ e12 ^ e22 ^ e32 ^ e42;
    c3 = e03 ^ e13 ^ e23 ^ e33 ^ e43;
    c4 = e04 ^ e14 ^ e24 ^ e34 ^ e44;
    d0 = c4 ^ std::rotl(c1, 1);
    d1 = c0 ^ std::rotl(c2, 1);
    d2 = c1 ^ std::rotl(c3, 1);
    d3 = c2 ^ std::rotl(c4, 1);
    d4 = c3 ^ std::rotl(c0, 1);
    b0 = e00 ^ d0;
    b1 = std::rotl(e11 ^ d1, 44);
    b2 = std::rotl(e22 ^ d2, 43);
    b3 = std::rotl(e33 ^ d3, 21);
    b4 = std::rotl(e44 ^ d4, 14);
    a00 = b0 ^ (b1 | b2) ^ kRoundConstants[i + 1];
    a01 = b1 ^ (~b2 | b3);
    a02 = b2 ^ (b3 & b4);
    a03 = b3 ^ (b4 | b0);
    a04 = b4 ^ (b0 & b1);
    b0 = std::rotl(e03 ^ d3, 28);
    b1 = std::rotl(e14 ^ d4, 20);
    b2 = std::rotl(e20 ^ d0, 3);
    b3 = std::rotl(e31 ^ d1, 45);
    b4 = std::rotl(e42 ^ d2, 61);
    a10 = b0 ^ (b1 | b2);
    a11 = b1 ^ (b2 & b3);
    a12 = b2 ^ (b3 | ~b4);
    a13 = b3 ^ (b4 | b0);
    a14 = b4 ^ (b0 & b1);
    b0 = std::rotl(e01 ^ d1, 1);
    b1 = std::rotl(e12 ^ d2, 6);
    b2 = std::rotl(e23 ^ d3, 25);
    b3 = std::rotl(e34 ^ d4, 8);
    b4 = std::rotl(e40 ^ d0, 18);
    a20 = b0 ^ (b1 | b2);
    a21 = b1 ^ (b2 & b3);
    a22 = b2 ^ (~b3 & b4);
    a23 = ~b3 ^ (b4 | b0);
    a24 = b4 ^ (b0 & b1);
    b0 = std::rotl(e04 ^ d4, 27);
    b1 = std::rotl(e10 ^ d0, 36);
    b2 = std::rotl(e21 ^ d1, 10);
    b3 = std::rotl(e32 ^ d2, 15);
    b4 = std::rotl(e43 ^ d3, 56);
    a30 = b0 ^ (b1 & b2);
    a31 = b1 ^ (b2 | b3);
    a32 = b2 ^ (~b3 | b4);
    a33 = ~b3 ^ (b4 & b0);
    a34 = b4 ^ (b0 | b1);
    b0 = std::rotl(e02 ^ d2, 62);
    b1 = std::rotl(e13 ^ d3, 55);
    b2 = std::rotl(e24 ^ d4, 39);
    b3 = std::rotl(e30 ^ d0, 41);
    b4 = std::rotl(e41 ^ d1, 2);
    a40 = b0 ^ (~b1 & b2);
    a41 = ~b1 ^ (b2 | b3);
    a42 = b2 ^ (b3 & b4);
    a43 = b3 ^ (b4 | b0);
    a44 = b4 ^ (b0 & b1);
  }
  lanes[0] = a00, lanes[1] = ~a01, lanes[2] = ~a02, lanes[3] = a03, lanes[4] = a04;
  lanes[5] = a10, lanes[6] = a11, lanes[7] = a12, lanes[8] = ~a13, lanes[9] = a14;
  lanes[10] = a20, lanes[11] = a21, lanes[12] = ~a22, lanes[13] = a23, lanes[14] = a24;
  lanes[15] = a30, lanes[16] = a31, lanes[17] = ~a32, lanes[18] = a33, lanes[19] = a34;
  lanes[20] = ~a40, lanes[21] = a41, lanes[22] = a42, lanes[23] = a43, lanes[24] = a44;
}

Sha3::Sha3(size_t digestBytes)
    : digestBytes_(digestBytes == 28 || digestBytes == 48 || digestBytes == 64 ? digestBytes : 32),
      rate_(200 - 2 * digestBytes_) {}

void Sha3::absorb(const uint8_t* block) {
  for (size_t i = 0; i < rate_ / 8; ++i) lanes_[i] ^= loadLittle64(block + 8 * i);
  keccakF1600(lanes_);
}

void Sha3::update(std::span<const uint8_t> data) {
  const uint8_t* p = data.data();
  size_t n = data.size();
  if (pending_ > 0) {
    const size_t take = std::min(n, rate_ - pending_);
    std::memcpy(block_ + pending_, p, take);
    pending_ += take;
    p += take;
    n -= take;
    if (pending_ < rate_) return;
    absorb(block_);
    pending_ = 0;
  }
  for (; n >= rate_; p += rate_, n -= rate_) absorb(p);
  if (n > 0) std::memcpy(block_, p, n);
  pending_ = n;
}

// The SHA-3 suffix 01 and the first bit of pad10*1 make the byte 0x06 after the message; the
// last bit of the padding is the top bit of the block's last byte. The digest is shorter than
// the rate, so one squeeze gives all of it.
Bytes Sha3::finish() {
  std::memset(block_ + pending_, 0, rate_ - pending_);
  block_[pending_] ^= 0x06;
  block_[rate_ - 1] ^= 0x80;
  absorb(block_);
  pending_ = 0;
  return littleEndianBytes(lanes_, digestBytes_);
}

}  // namespace sw
