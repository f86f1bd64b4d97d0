// Hashing a list of files two at a time, for the checksum lists that the console writes and
// checks: two threads, each with its own HashResources, take the next item as they become free,
// and the results reach the caller in the order of the list.
//
// Threads: hashBatch runs on its caller's thread, which receives every result (FileBatch::take)
// while the hashing threads go on; both are done when it returns. At most kBatchWindow results
// are held at a time, so a list of any length costs the memory of a few files' results.
#pragma once

#include <cstddef>

#include "base/text.h"
#include "engine/digests.h"
#include "engine/file_hash.h"
#include "engine/stop_mark.h"

namespace sw {

inline constexpr int kBatchThreads = 2;
// How many items the hashing may be ahead of the item the caller takes next.
inline constexpr size_t kBatchWindow = 4;

// What a batch hashes and where its results go.
class FileBatch {
 public:
  virtual ~FileBatch() = default;
  // The number of items; the same for the whole batch.
  virtual size_t count() const = 0;
  // The path of item i and the digests to compute for it. Called on the hashing threads, two
  // items at once: these may only read.
  virtual const Text& path(size_t i) const = 0;
  virtual DigestSet algorithms(size_t i) const = 0;
  // Receives what hashFile found for item i, on the caller's thread of hashBatch, items in
  // order. False ends the batch: no later item is taken. The items being hashed meanwhile are
  // finished first unless the stop mark is set, which a receiver that cannot go on should do.
  virtual bool take(size_t i, const FileHash& hash) = 0;
};

// Hashes every item of batch on up to `threads` threads (on the calling thread alone when there
// is one item, one thread, or no thread can be had) and hands each result to batch.take. True
// when every item was taken; false once stop is set (no item is taken after the stop is seen)
// or take refused one.
bool hashBatch(FileBatch& batch, const StopMark& stop, int threads = kBatchThreads);

}  // namespace sw
