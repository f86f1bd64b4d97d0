/*
 * Computes Authenticode digests during the file's single read pass. AuthenticodeScan::start reads
 * the PE layout and the certificate table first, asks namedAlgorithms which recognised algorithms
 * the table's signatures name, and only then builds an AuthenticodeDigest over those. Each piece
 * of the pass goes through update, which feeds every algorithm except the bytes of the left-out
 * ranges. finish returns the layout, the table and one value per algorithm, which judgeSignatures
 * compares with each signature's signed digest.
 */
#include "engine/signatures/authenticode_digest.h"

#include <algorithm>

#include "engine/signatures/signed_data.h"

namespace sw {

AuthenticodeDigest::AuthenticodeDigest(const PeLayout& layout,
                                       std::span<const SystemDigest> algorithms,
                                       DigestProviders& providers) {
  skipped_ = {{layout.checksumField, layout.checksumField + 4},
              {layout.certificateEntry, layout.certificateEntry + 8}};
  if (layout.tableSize != 0) {
    skipped_.push_back({layout.tableOffset, layout.tableOffset + layout.tableSize});
  }
  std::sort(skipped_.begin(), skipped_.end(),
            [](const Range& a, const Range& b) { return a.begin < b.begin; });
  // A hostile directory may place the table over the headers: ranges that overlap become one.
  std::vector<Range> merged;
  for (const Range& r : skipped_) {
    // Using <= joins touching ranges as well as overlapping ones, e.g. [216,220) and [220,230)
    // become [216,230), so update never meets an empty gap between two skips.
    if (!merged.empty() && r.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, r.end);
    } else {
      merged.push_back(r);
    }
  }
  skipped_ = std::move(merged);
  // A provider may give no digest object for an algorithm; the slot is still kept, and finish
  // reports empty bytes for it.
  for (SystemDigest a : algorithms) digests_.emplace_back(a, providers.create(a));
}

void AuthenticodeDigest::feed(std::span<const uint8_t> data) {
  for (auto& [algorithm, digest] : digests_) {
    if (digest) digest->update(data);
  }
}

void AuthenticodeDigest::update(std::span<const uint8_t> data) {
  while (!data.empty()) {
    // The first left-out range that ends after the position.
    const auto next = std::find_if(skipped_.begin(), skipped_.end(),
                                   [&](const Range& r) { return r.end > position_; });
    if (next == skipped_.end()) {
      feed(data);
      position_ += data.size();
      return;
    }
    // Example with ranges [216,220) and [296,304) and pieces of 250 bytes from 0: 216 bytes are
    // fed, the next loop skips 4 to reach 220, then 30 more are fed up to 250; the next piece
    // begins by feeding 46 bytes up to 296.
    if (position_ < next->begin) {
      const size_t before =
          static_cast<size_t>(std::min<uint64_t>(next->begin - position_, data.size()));
      feed(data.first(before));
      position_ += before;
      data = data.subspan(before);
    } else {
      const size_t inside =
          static_cast<size_t>(std::min<uint64_t>(next->end - position_, data.size()));
      position_ += inside;
      data = data.subspan(inside);
    }
  }
}

std::vector<std::pair<SystemDigest, Bytes>> AuthenticodeDigest::finish() {
  std::vector<std::pair<SystemDigest, Bytes>> out;
  for (auto& [algorithm, digest] : digests_) {
    // Results follow the order of the algorithms given to the constructor; empty bytes mark a
    // digest that could not be set up, which AuthenticodeFile::digest treats as not computed.
    out.emplace_back(algorithm, digest ? digest->finish() : Bytes());
  }
  return out;
}

const Bytes* AuthenticodeFile::digest(SystemDigest algorithm) const {
  for (const auto& [a, value] : digests) {
    if (a == algorithm && !value.empty()) return &value;
  }
  return nullptr;
}

std::vector<SystemDigest> namedAlgorithms(std::span<const uint8_t> table) {
  std::vector<SystemDigest> out;
  for (const CertificateEntry& entry : walkCertificateTable(table).entries) {
    if (entry.type != kCertTypePkcsSignedData) continue;
    for (const AuthenticodeSignature& s : readAuthenticodeSignatures(entry.content)) {
      // A signature with an unrecognised algorithm has no value in algorithm and adds nothing;
      // each recognised one, nested signatures included, is kept once, in order of first
      // appearance.
      if (s.algorithm && std::find(out.begin(), out.end(), *s.algorithm) == out.end()) {
        out.push_back(*s.algorithm);
      }
    }
  }
  return out;
}

std::unique_ptr<AuthenticodeScan> AuthenticodeScan::start(pe::ByteSource& file,
                                                          DigestProviders& providers) {
  const std::optional<PeLayout> layout = readPeLayout(file);
  // Null only for a file that is not a PE image; an image without a usable table still gets a
  // scan, just with no digest.
  if (!layout) return nullptr;
  auto scan = std::unique_ptr<AuthenticodeScan>(new AuthenticodeScan());
  scan->file_.layout = *layout;
  if (!layout->hasTable()) return scan;
  Bytes table(layout->tableSize);
  if (!file.readAt(layout->tableOffset, table.data(), table.size())) {
    // A failed read marks the table damaged, so judgeSignatures later gives a single invalid item
    // for the file.
    scan->file_.layout.tableDamaged = true;
    return scan;
  }
  const std::vector<SystemDigest> algorithms = namedAlgorithms(table);
  scan->file_.table = std::move(table);
  if (!algorithms.empty()) {
    scan->digest_ = std::make_unique<AuthenticodeDigest>(*layout, algorithms, providers);
  }
  return scan;
}

AuthenticodeFile AuthenticodeScan::finish() {
  // Moves the gathered data out, so it belongs after the last update and is meant to be called
  // once.
  if (digest_) file_.digests = digest_->finish();
  return std::move(file_);
}

}  // namespace sw
