/*
 * Feeds the pool the paths in order and takes their hashes back in that order, dropping those of
 * entries passed over; given_ and taken_ count from the list's start, so entry index comes next
 * from the pool only once taken_ equals it.
 */
#include "engine/hashing/hash_ahead.h"

#include <utility>

namespace sw {

HashAhead::HashAhead(std::vector<NamedPath> paths, DigestSet algorithms, const StopMark& stop)
    : paths_(std::move(paths)), algorithms_(algorithms), stop_(stop), pool_(stop) {
  giveWhenWanted();
}

bool HashAhead::serves(size_t index, DigestSet algorithms) const {
  return algorithms == algorithms_ && index >= taken_ && index < paths_.size();
}

void HashAhead::giveWhenWanted() {
  if (stop_.stopped()) return;
  pool_.give([this]() -> std::optional<SequenceHasher::Request> {
    if (given_ == paths_.size()) return std::nullopt;
    return SequenceHasher::Request{paths_[given_++], algorithms_};
  });
}

std::optional<FileHash> HashAhead::take(size_t index, const FileProgress& progress) {
  // Each dropped entry frees room that giveWhenWanted refills, so an entry more than kBatchWindow
  // ahead still reaches the pool.
  while (taken_ < index && pool_.inHand() > 0) {
    pool_.take();
    ++taken_;
    giveWhenWanted();
  }
  // Short of the entry only when the stop kept the pool from being given it.
  if (taken_ != index || pool_.inHand() == 0 || stop_.stopped()) return std::nullopt;
  std::optional<FileHash> hash = pool_.take(&progress);
  ++taken_;
  giveWhenWanted();
  if (stop_.stopped()) return std::nullopt;
  return hash;
}

}  // namespace sw
