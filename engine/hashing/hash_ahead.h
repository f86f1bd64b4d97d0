// Hashing the entries of a run before the job loop comes to them: while one entry's block is
// written, the next entries are read and hashed on the other core. For a front end whose option
// boxes cannot change during a run, the console: the digests are those its boxes choose, fixed
// when the run starts. A window, whose boxes may change at any step, hashes each entry when its
// pass comes to it instead.
//
// At most kBatchWindow entries are given to the hashing threads and not yet taken, so a list of
// any length holds the threads' read blocks and a few entries' results.
//
// Threads: made, asked and destroyed on the run's worker; the hashing runs on a HashingPool.
// Destroying it waits for the entries being hashed, which end at once when the run is stopped.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/text.h"
#include "engine/hashing/digests.h"
#include "engine/hashing/file_hash.h"
#include "engine/hashing/file_sequence.h"
#include "engine/hashing/stop_mark.h"
#include "platform/named_path.h"

namespace sw {

class HashAhead {
 public:
  // Starts hashing paths with algorithms.
  HashAhead(std::vector<NamedPath> paths, DigestSet algorithms, const StopMark& stop);

  // True when it can give entry index (0-based) as a pass with these digests would hash it: it
  // hashes with exactly these and has not passed the entry.
  bool serves(size_t index, DigestSet algorithms) const;

  // The hash of entry index, as hashFile would give it; only when serves() says so. nullopt
  // once the run has been stopped. Entries are asked in increasing order: those passed over are
  // dropped. While it waits, progress.figure follows the entry's reading (HashingPool::take).
  std::optional<FileHash> take(size_t index, const FileProgress& progress);

 private:
  void giveWhenWanted();

  const std::vector<NamedPath> paths_;
  const DigestSet algorithms_;
  const StopMark& stop_;
  size_t given_ = 0;  // entries given to the pool
  size_t taken_ = 0;  // entries taken from it
  HashingPool pool_;  // last: its threads end before the rest goes
};

}  // namespace sw
