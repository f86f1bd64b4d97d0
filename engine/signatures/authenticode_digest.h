// The Authenticode digest of a PE file, computed while the file is read once for its other
// digests: before the pass, a small read of the headers and of the certificate table tells
// which bytes to leave out and which algorithms the signatures name; the pass then feeds every
// piece it reads, in file order and in any sizes, and the digests leave out the checksum field,
// the certificate-table entry of the data directories and the certificate table itself.
//
// Threads: an AuthenticodeScan is fed by one thread at a time; it may go to another thread
// between calls.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/text.h"
#include "engine/signatures/pe_layout.h"
#include "platform/digest.h"
#include "platform/pe_version.h"

namespace sw {

// Digests over every byte fed except those of the layout's three left-out ranges.
class AuthenticodeDigest {
 public:
  AuthenticodeDigest(const PeLayout& layout, std::span<const SystemDigest> algorithms,
                     DigestProviders& providers);
  void update(std::span<const uint8_t> data);
  // The value of each algorithm, in the order given; no bytes for one that could not be set up.
  std::vector<std::pair<SystemDigest, Bytes>> finish();

 private:
  void feed(std::span<const uint8_t> data);

  struct Range {
    uint64_t begin, end;
  };
  std::vector<Range> skipped_;  // sorted, not overlapping
  std::vector<std::pair<SystemDigest, std::unique_ptr<Digest>>> digests_;
  uint64_t position_ = 0;
};

// What the pass over a PE file gathered for its signatures.
struct AuthenticodeFile {
  PeLayout layout;
  Bytes table;  // the certificate table as read before the pass (none when damaged or absent)
  std::vector<std::pair<SystemDigest, Bytes>> digests;  // one per algorithm the table names

  // The file's digest with this algorithm; null when it was not computed.
  const Bytes* digest(SystemDigest algorithm) const;
};

// The signature side of one pass over a file.
class AuthenticodeScan {
 public:
  // Reads the headers and the certificate table of file; null when it is not a PE image.
  static std::unique_ptr<AuthenticodeScan> start(pe::ByteSource& file, DigestProviders& providers);
  // The next piece of the file, in order.
  void update(std::span<const uint8_t> data) {
    if (digest_) digest_->update(data);
  }
  // After the last piece.
  AuthenticodeFile finish();

 private:
  AuthenticodeFile file_;
  std::unique_ptr<AuthenticodeDigest> digest_;  // none when no signature names an algorithm
};

// The algorithms the signatures of a certificate table name, each once.
std::vector<SystemDigest> namedAlgorithms(std::span<const uint8_t> table);

}  // namespace sw
