// BLAKE3 through its official C implementation (built from Debian's librust-blake3-dev, with
// the SIMD code paths the processor has, chosen when first used): the unkeyed hash, 32 bytes by
// default, as b3sum writes it.
//
// A Blake3Digest is used by one thread at a time; it may go to another thread between calls.
// The choice of code path is made once per process and is safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/text.h"
#include "platform/digest.h"

namespace sw {

class Blake3Digest final : public Digest {
 public:
  static constexpr size_t kDefaultBytes = 32;

  // digestBytes: the length of the value, 1 or more (BLAKE3's output has any length; its first
  // 32 bytes are the usual hash); 0 is taken as 32.
  explicit Blake3Digest(size_t digestBytes = kDefaultBytes);
  ~Blake3Digest() override;

  void update(std::span<const uint8_t> data) override;
  Bytes finish() override;

 private:
  struct Hasher;
  std::unique_ptr<Hasher> hasher_;  // the C library's state, about 1.9 KB
  size_t digestBytes_;
};

}  // namespace sw
