// XXH3 (64-bit), XXH128 and XXH64 through xxHash's streaming interface (libxxhash-dev's
// xxhash.h, compiled into the program). Their values are the canonical forms, most significant
// byte first, whose hex is what xxhsum -H3, -H2 and -H1 (its default) write.
//
// A digest is used by one thread at a time; it may go to another thread between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/text.h"
#include "platform/digest.h"

namespace sw {

class Xxh3Digest final : public Digest {
 public:
  // bits: 64 (XXH3) or 128 (XXH128); any other value is taken as 64.
  explicit Xxh3Digest(int bits);
  ~Xxh3Digest() override;

  void update(std::span<const uint8_t> data) override;
  // 8 or 16 bytes.
  Bytes finish() override;

 private:
  struct State;
  std::unique_ptr<State> state_;  // xxHash's state, 64-byte aligned, about 600 bytes
  bool wide_;
};

// XXH64 with seed 0, xxhsum's default algorithm: an older design than XXH3 with values of the
// same length but other values.
class Xxh64Digest final : public Digest {
 public:
  Xxh64Digest();
  ~Xxh64Digest() override;

  void update(std::span<const uint8_t> data) override;
  // 8 bytes.
  Bytes finish() override;

 private:
  struct State;
  std::unique_ptr<State> state_;  // xxHash's state, about 90 bytes
};

}  // namespace sw
