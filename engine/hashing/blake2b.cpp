#include "engine/hashing/blake2b.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "base/little_endian.h"

namespace sw {
namespace {

constexpr uint64_t kIv[8] = {
    0x6A09E667F3BCC908, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B, 0xA54FF53A5F1D36F1,
    0x510E527FADE682D1, 0x9B05688C2B3E6C1F, 0x1F83D9ABFB41BD6B, 0x5BE0CD19137E2179,
};

constexpr uint8_t kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

// The mixing function G (RFC 7693, 3.1).
[[gnu::always_inline]] inline void mix(uint64_t& a, uint64_t& b, uint64_t& c, uint64_t& d,
                                       uint64_t x, uint64_t y) {
  a = a + b + x;
  d = std::rotr(d ^ a, 32);
  c = c + d;
  b = std::rotr(b ^ c, 24);
  a = a + b + y;
  d = std::rotr(d ^ a, 16);
  c = c + d;
  b = std::rotr(b ^ c, 63);
}

// One round: the columns, then the diagonals. R is a template argument so that every index into
// the message is a constant, and every step is inlined so that the words of v can stay in
// registers (left to itself, GCC 12 calls some rounds out of line, with v in memory: 25% slower).
template <size_t R>
[[gnu::always_inline]] inline void round(uint64_t (&v)[16], const uint64_t (&m)[16]) {
  constexpr const uint8_t* s = kSigma[R];
  mix(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
  mix(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
  mix(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
  mix(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
  mix(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
  mix(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
  mix(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
  mix(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

template <size_t... R>
[[gnu::always_inline]] inline void rounds(uint64_t (&v)[16], const uint64_t (&m)[16],
                                          std::index_sequence<R...>) {
  (round<R>(v, m), ...);
}

}  // namespace

// The parameter block's first word: digest length, key length 0, fanout 1, depth 1.
Blake2b::Blake2b(size_t digestBytes)
    : digestBytes_(digestBytes >= 1 && digestBytes <= kMaxDigestBytes ? digestBytes
                                                                      : kMaxDigestBytes) {
  std::copy(std::begin(kIv), std::end(kIv), h_);
  h_[0] ^= 0x01010000 ^ digestBytes_;
}

void Blake2b::count(size_t bytes) {
  counted_[0] += bytes;
  if (counted_[0] < bytes) ++counted_[1];
}

// The compression function F (RFC 7693, 3.2); lastFlag is all ones for the last block.
void Blake2b::compress(const uint8_t* block, uint64_t lastFlag) {
  uint64_t m[16];
  for (size_t i = 0; i < 16; ++i) m[i] = loadLittle64(block + 8 * i);
  uint64_t v[16];
  for (size_t i = 0; i < 8; ++i) {
    v[i] = h_[i];
    v[i + 8] = kIv[i];
  }
  v[12] ^= counted_[0];
  v[13] ^= counted_[1];
  v[14] ^= lastFlag;
  rounds(v, m, std::make_index_sequence<12>{});
  for (size_t i = 0; i < 8; ++i) h_[i] ^= v[i] ^ v[i + 8];
}

void Blake2b::update(std::span<const uint8_t> data) {
  const uint8_t* p = data.data();
  size_t n = data.size();
  if (n == 0) return;
  // A full pending block is not the last one once more input comes.
  if (pending_ > 0) {
    const size_t take = std::min(n, kBlockBytes - pending_);
    std::memcpy(block_ + pending_, p, take);
    pending_ += take;
    p += take;
    n -= take;
    if (n == 0) return;
    count(kBlockBytes);
    compress(block_, 0);
    pending_ = 0;
  }
  // Every whole block but one that might be the input's last.
  for (; n > kBlockBytes; p += kBlockBytes, n -= kBlockBytes) {
    count(kBlockBytes);
    compress(p, 0);
  }
  std::memcpy(block_, p, n);
  pending_ = n;
}

Bytes Blake2b::finish() {
  count(pending_);
  std::memset(block_ + pending_, 0, kBlockBytes - pending_);
  compress(block_, ~uint64_t{0});
  pending_ = 0;
  return littleEndianBytes(h_, digestBytes_);
}

}  // namespace sw
