// Hashing a sequence of files, for the checksum lists that the console writes and checks and the
// window verifies: one file after the other, or two at a time on two threads with the results
// in the order of the sequence.
//
// Threads: a hasher runs on its caller's thread, which gives out the files (next) and receives
// every result (done) while the hashing threads go on; both are done when it returns. At most
// kBatchWindow files are given out and not yet handed back, so a sequence of any length costs
// the memory of a few files' results.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "base/text.h"
#include "engine/digests.h"
#include "engine/file_hash.h"
#include "engine/stop_mark.h"

namespace sw {

inline constexpr int kBatchThreads = 2;
// How many files may be given out and not yet handed back.
inline constexpr size_t kBatchWindow = 4;

// Hashes a sequence of files: it asks for the next file when it has room for one, and hands over
// each file's hash in the order asked.
class SequenceHasher {
 public:
  struct Request {
    Text path;
    DigestSet algorithms;
  };
  // The next file, or none at the end. Called on the caller's thread only.
  using NextRequest = std::function<std::optional<Request>()>;
  // The hash of the file asked for first among those not yet handed over; on the caller's
  // thread.
  using Done = std::function<void(FileHash&& hash)>;

  virtual ~SequenceHasher() = default;
  // Hashes every file next() gives until it gives none, calling done() once for each, in order.
  // Returns false, leaving the rest, once stop is set.
  virtual bool hashAll(const NextRequest& next, const Done& done, const StopMark& stop) = 0;
};

// One file after the other on the calling thread (and the helper of resources), with hashFile.
class SerialHasher : public SequenceHasher {
 public:
  explicit SerialHasher(HashResources& resources) : resources_(resources) {}
  bool hashAll(const NextRequest& next, const Done& done, const StopMark& stop) override;

 private:
  HashResources& resources_;
};

// Up to `threads` files at once, each hashing thread with resources of its own, started for each
// hashAll. When no thread can be had, the files are hashed on the calling thread.
class ParallelHasher : public SequenceHasher {
 public:
  explicit ParallelHasher(int threads = kBatchThreads) : threads_(threads) {}
  bool hashAll(const NextRequest& next, const Done& done, const StopMark& stop) override;

 private:
  int threads_;
};

// A list of files known in advance and where their results go.
class FileBatch {
 public:
  virtual ~FileBatch() = default;
  // The number of items; the same for the whole batch.
  virtual size_t count() const = 0;
  // The path of item i and the digests to compute for it; asked on the caller's thread.
  virtual const Text& path(size_t i) const = 0;
  virtual DigestSet algorithms(size_t i) const = 0;
  // Receives what hashFile found for item i, on the caller's thread of hashBatch, items in
  // order. False ends the batch: no later item is taken. The items being hashed meanwhile are
  // finished first unless the stop mark is set, which a receiver that cannot go on should do.
  virtual bool take(size_t i, const FileHash& hash) = 0;
};

// Hashes every item of batch on up to `threads` threads (on the calling thread alone for one
// thread) and hands each result to batch.take. True when every item was taken; false once stop
// is set (no item is taken after the stop is seen) or take refused one.
bool hashBatch(FileBatch& batch, const StopMark& stop, int threads = kBatchThreads);

}  // namespace sw
