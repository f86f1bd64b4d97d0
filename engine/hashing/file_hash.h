// Hashing one file: read it once, from its first byte to its end, and feed every piece to each
// digest asked for. Knows nothing of the report or its option boxes: the report's hashing pass
// (hashing_pass.h) and any other caller choose the algorithms.
//
// Threads: a pass runs on its caller's thread and, for several digests over a larger file, on
// the helper thread of its HashResources as well; both are done when it returns. One
// HashResources serves one pass at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/sys_error.h"
#include "base/text.h"
#include "engine/hashing/digests.h"
#include "engine/hashing/stop_mark.h"
#include "engine/signatures/authenticode_digest.h"
#include "platform/named_path.h"

namespace sw {

inline constexpr int32_t kChunkSize = 10485760;  // bytes per chunk of the report's progress
inline constexpr size_t kFileHeadBytes = 2;      // how much of a file's start a pass keeps

// What the passes of a run share: the read buffers, the system's digest providers and the
// helper thread, each set up on first use and released with the run.
class HashResources {
 public:
  HashResources();
  ~HashResources();

  // Hands the helper thread its share of a block only while *idleThreads is above 0. For the
  // passes of a pool of hashing threads, whose other threads keep the cores busy while they
  // have files: a pass then feeds every digest itself, and takes the helper again for the
  // blocks read while another thread of the pool waits. Null (the default): always.
  void setHelperGate(const std::atomic<int32_t>* idleThreads);

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;  // so neither copied nor moved
};

// The progress figure of a pass. The bytes read count in whole chunks: a chunk once its last
// byte has been read, and the part of a chunk that ends the file as a whole one. After each
// chunk counted, figure becomes percentOfFile(chunks counted × chunkSize, size).
struct FileProgress {
  std::atomic<int32_t>* figure = nullptr;  // none when null
  int64_t size = 0;
  int32_t chunkSize = kChunkSize;
  // When not null, set to the bytes counted (chunks counted × chunkSize) before each figure,
  // so that a figure for another size can be made of it later.
  std::atomic<int64_t>* counted = nullptr;
};

// What a pass found.
struct FileHash {
  // Not 0 when the file could not be opened, a read failed or a digest asked for has no value
  // (kDigestFailedError): it was not read to its end, or not every byte was hashed.
  SysError readError = 0;
  // The file read to its end had another size at the end than when it was opened: the digests
  // are of the bytes read, which may be no state the file ever had as a whole.
  bool sizeChanged = false;
  // The first bytes of the file (up to kFileHeadBytes), which tell whether it can be an
  // executable image.
  Bytes head;
  // The value of each algorithm asked for, over every byte read; no bytes for one not asked for
  // or not set up, and none at all when the file could not be opened.
  std::array<Bytes, kDigestAlgorithmCount> values;
  // When signatures were asked for and the file is a PE image: its certificate table and its
  // Authenticode digests, computed in the same reading.
  std::optional<AuthenticodeFile> authenticode;

  const Bytes& value(DigestAlgorithm a) const { return values[static_cast<size_t>(a)]; }
};

// Hashes the file at path with the algorithms asked for. Returns nullopt once stop is set: the
// reading then ends at the next piece and the figure is left as it is. A file that cannot be
// opened or read is no failure of the pass: its FileHash says why.
std::optional<FileHash> hashFile(const Text& path, DigestSet algorithms, const StopMark& stop,
                                 const FileProgress& progress, HashResources& resources);
// The same, opening the file by both forms of its path (platform/named_path.h).
std::optional<FileHash> hashFile(const NamedPath& path, DigestSet algorithms, const StopMark& stop,
                                 const FileProgress& progress, HashResources& resources);

// The progress figure after countedTotal bytes: countedTotal over the size, times 100, cut
// toward zero, low 32 bits (0 for a size of 0).
int32_t percentOfFile(int64_t countedTotal, int64_t fileSize);

}  // namespace sw
