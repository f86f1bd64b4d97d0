// 64-bit words in little-endian byte order, as BLAKE2b and Keccak lay out their messages and
// their states.
//
// Pure functions; safe from any thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/text.h"

namespace sw {

// The word whose bytes, lowest first, are the 8 bytes at p.
inline uint64_t loadLittle64(const uint8_t* p) {
  uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 8);
  } else {
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}

// The first count bytes of the words laid out lowest byte first, word after word; count is at
// most 8 * words.size().
inline Bytes littleEndianBytes(std::span<const uint64_t> words, size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<uint8_t>(words[i / 8] >> (8 * (i % 8)));
  }
  return bytes;
}

}  // namespace sw
