/*
 * Wraps the BLAKE3 C hasher behind Digest: its state lives on the heap in Hasher, update passes
 * only non-empty spans to it, and finish reads digestBytes_ bytes of output from it.
 */
#include "engine/hashing/blake3_digest.h"

#include <blake3.h>

namespace sw {

struct Blake3Digest::Hasher {
  blake3_hasher state;
};

Blake3Digest::Blake3Digest(size_t digestBytes)
    : hasher_(std::make_unique<Hasher>()), digestBytes_(digestBytes ? digestBytes : kDefaultBytes) {
  blake3_hasher_init(&hasher_->state);
}

Blake3Digest::~Blake3Digest() = default;

void Blake3Digest::update(std::span<const uint8_t> data) {
  if (!data.empty()) blake3_hasher_update(&hasher_->state, data.data(), data.size());
}

Bytes Blake3Digest::finish() {
  Bytes value(digestBytes_);
  blake3_hasher_finalize(&hasher_->state, value.data(), value.size());
  return value;
}

}  // namespace sw
