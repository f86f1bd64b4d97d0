// Times each implementation of the newer digests over a buffer in memory, fed in 256 KiB
// pieces as the hashing pass feeds them, and prints its speed: the system's (where it has the
// algorithm) beside the engine's own, BLAKE3 and xxHash. Not a test: run it by hand on a quiet
// machine. Usage: digest_bench [runs] [MiB]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "engine/hashing/blake2b.h"
#include "engine/hashing/blake3_digest.h"
#include "engine/hashing/digest_sources.h"
#include "engine/hashing/digests.h"
#include "engine/hashing/keccak.h"
#include "engine/hashing/xxh3_digest.h"

namespace {

using Maker = std::unique_ptr<sw::Digest> (*)(sw::DigestProviders&);

template <sw::SystemDigest kAlgorithm>
std::unique_ptr<sw::Digest> fromSystem(sw::DigestProviders& providers) {
  return sw::DigestProviders::supplies(kAlgorithm) ? providers.create(kAlgorithm) : nullptr;
}
template <size_t kBytes>
std::unique_ptr<sw::Digest> ownSha3(sw::DigestProviders&) {
  return std::make_unique<sw::Sha3>(kBytes);
}
template <size_t kBytes>
std::unique_ptr<sw::Digest> ownBlake2b(sw::DigestProviders&) {
  return std::make_unique<sw::Blake2b>(kBytes);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const size_t size = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 256) * (size_t{1} << 20);
  constexpr size_t kPiece = 256 * 1024;
  const std::vector<uint8_t> buffer = sw::bench::randomBuffer(size);

  const struct {
    const char* name;
    Maker make;
  } rows[] = {
      {"SHA-384 (system)", fromSystem<sw::SystemDigest::kSha384>},
      {"SHA3-256 (system)", fromSystem<sw::SystemDigest::kSha3_256>},
      {"SHA3-256 (engine)", ownSha3<32>},
      {"SHA3-384 (engine)", ownSha3<48>},
      {"SHA3-512 (system)", fromSystem<sw::SystemDigest::kSha3_512>},
      {"SHA3-512 (engine)", ownSha3<64>},
      {"BLAKE2b-512 (system)", fromSystem<sw::SystemDigest::kBlake2b512>},
      {"BLAKE2b-512 (engine)", ownBlake2b<64>},
      {"BLAKE2b-256 (engine)", ownBlake2b<32>},
      {"BLAKE3", sw::makeBlake3},
      {"XXH3", sw::makeXxh3},
      {"XXH128", sw::makeXxh128},
  };

  std::printf("Digests over %zu MiB in memory, %zu KiB pieces, best of %d runs\n", size >> 20,
              kPiece >> 10, runs);
  sw::DigestProviders providers;
  for (const auto& row : rows) {
    if (!row.make(providers)) {
      std::printf("%-22s  not available here\n", row.name);
      continue;
    }
    sw::Bytes value;
    const double best = sw::bench::bestSeconds(runs, [&] {
      const std::unique_ptr<sw::Digest> digest = row.make(providers);
      for (size_t at = 0; at < size; at += kPiece) {
        digest->update({buffer.data() + at, std::min(kPiece, size - at)});
      }
      value = digest->finish();
    });
    std::printf("%-22s  %8.1f MB/s  (%.3f s, %.16s...)\n", row.name, size / best / 1e6, best,
                sw::lowerHex(value).c_str());
  }
  return 0;
}
