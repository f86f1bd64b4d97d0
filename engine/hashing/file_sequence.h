// Hashing a sequence of files, for the checksum lists that the console writes and checks and the
// window verifies, and for the console's report (engine/hashing/hash_ahead.h, on the same pool):
// one file after the other, or two at a time on two threads with the results in the order of
// the sequence.
//
// Threads: a hasher runs on its caller's thread, which gives out the files (next) and receives
// every result (done) while the hashing threads go on; both are done when it returns. At most
// kBatchWindow files are given out and not yet handed back, so a sequence of any length costs
// the memory of a few files' results.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/text.h"
#include "engine/hashing/digests.h"
#include "engine/hashing/file_hash.h"
#include "engine/hashing/stop_mark.h"
#include "platform/named_path.h"

namespace sw {

inline constexpr int kBatchThreads = 2;
// How many files may be given out and not yet handed back.
inline constexpr size_t kBatchWindow = 16;

// The one way to hash a sequence of files in order: it asks for the next file when it has room
// for one, and hands over each file's hash in the order asked. With threads > 1, up to that many
// files are hashed at once on a HashingPool; with 0 or 1, one file after the other on the
// calling thread (and its helper), which costs no thread start for a short sequence.
class SequenceHasher {
 public:
  struct Request {
    NamedPath path;
    DigestSet algorithms;
  };
  // The next file, or none at the end. Called on the caller's thread only.
  using NextRequest = std::function<std::optional<Request>()>;
  // The hash of the file asked for first among those not yet handed over; on the caller's
  // thread.
  using Done = std::function<void(FileHash&& hash)>;

  explicit SequenceHasher(int threads = kBatchThreads) : threads_(threads) {}
  SequenceHasher(const SequenceHasher&) = delete;
  SequenceHasher& operator=(const SequenceHasher&) = delete;

  // Hashes every file next() gives until it gives none, calling done() once for each, in order.
  // Returns false, leaving the rest, once stop is set. progress, when given, is kept for the
  // file whose hash comes next (HashingPool::take); the caller sets its size for that file,
  // which it may do in next() for the first file and in done() for the one after.
  bool hashAll(const NextRequest& next, const Done& done, const StopMark& stop,
               const FileProgress* progress = nullptr);

 private:
  bool hashOneAfterTheOther(const NextRequest& next, const Done& done, const StopMark& stop,
                            const FileProgress* progress);

  int threads_;
  HashResources resources_;  // for the files hashed one after the other
};

// Hashing threads with resources of their own, and the files between them and their caller:
// the caller gives files and takes their hashes back in the order given, while up to `threads`
// of them are hashed at once. At most kBatchWindow files are given and not yet taken. A file
// that no thread has begun when the caller takes it is hashed on the caller's thread at once,
// instead of waiting for a thread to wake up for it; so a pool without threads hashes each file
// as it is taken. A pass hands its pipeline helper a share of a file's blocks only while a
// thread of the pool has no file (HashResources::setHelperGate), so that many files keep the
// cores busy with whole files and one file alone still has both.
//
// Threads: give and take belong to one caller's thread. The destructor ends the threads once
// the files they are hashing are done, at once when the stop mark is set.
class HashingPool {
 public:
  HashingPool(const StopMark& stop, int threads = kBatchThreads);
  ~HashingPool();
  HashingPool(const HashingPool&) = delete;
  HashingPool& operator=(const HashingPool&) = delete;

  // Files given and not yet taken.
  size_t inHand() const;
  // Once at most half the window is in hand, gives the files next gives, as many as there is
  // room for, and wakes the threads for them all at once: so they are woken once for several
  // small files, not once for each. Returns false once next has given none.
  bool give(const SequenceHasher::NextRequest& next);
  // Hands over the hash of the oldest file given and not yet taken, waiting for it or hashing
  // it here; nullopt when its pass was stopped. Only while inHand() > 0. progress, when given,
  // is the file's progress as its pass would keep it: a file hashed here keeps it itself; for
  // one that a thread hashes, the figure is set meanwhile from the chunks counted so far (in
  // kChunkSize units, over progress->size), at most every kProgressTimerPeriod and once at the
  // end, and left alone once the run is stopped.
  std::optional<FileHash> take(const FileProgress* progress = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::vector<std::thread> threads_;
};

}  // namespace sw
