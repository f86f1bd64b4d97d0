#include "engine/hashing/xxh3_digest.h"

// The whole of xxHash, inline and private to this file: no library to link on either target.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace sw {

struct Xxh3Digest::State {
  XXH3_state_t xxh;
};

// XXH3_64bits_reset and XXH3_128bits_reset fail only on a null state.
Xxh3Digest::Xxh3Digest(int bits) : state_(std::make_unique<State>()), wide_(bits == 128) {
  if (wide_) {
    XXH3_128bits_reset(&state_->xxh);
  } else {
    XXH3_64bits_reset(&state_->xxh);
  }
}

Xxh3Digest::~Xxh3Digest() = default;

void Xxh3Digest::update(std::span<const uint8_t> data) {
  if (data.empty()) return;
  if (wide_) {
    XXH3_128bits_update(&state_->xxh, data.data(), data.size());
  } else {
    XXH3_64bits_update(&state_->xxh, data.data(), data.size());
  }
}

Bytes Xxh3Digest::finish() {
  if (wide_) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state_->xxh));
    return Bytes(std::begin(canonical.digest), std::end(canonical.digest));
  }
  XXH64_canonical_t canonical;
  XXH64_canonicalFromHash(&canonical, XXH3_64bits_digest(&state_->xxh));
  return Bytes(std::begin(canonical.digest), std::end(canonical.digest));
}

struct Xxh64Digest::State {
  XXH64_state_t xxh;
};

// XXH64_reset fails only on a null state.
Xxh64Digest::Xxh64Digest() : state_(std::make_unique<State>()) {
  XXH64_reset(&state_->xxh, 0);
}

Xxh64Digest::~Xxh64Digest() = default;

void Xxh64Digest::update(std::span<const uint8_t> data) {
  if (data.empty()) return;
  XXH64_update(&state_->xxh, data.data(), data.size());
}

Bytes Xxh64Digest::finish() {
  XXH64_canonical_t canonical;
  XXH64_canonicalFromHash(&canonical, XXH64_digest(&state_->xxh));
  return Bytes(std::begin(canonical.digest), std::end(canonical.digest));
}

}  // namespace sw
