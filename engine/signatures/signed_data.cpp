/*
 * Reads an Authenticode PKCS #7 blob into a flat list of signatures, with the outer one first and
 * nested ones after it in the order found. readContentInfo checks the ContentInfo and SignedData
 * layers and takes the algorithm and signed digest from the indirect-data content. readSignerInfos
 * then looks into each SignerInfo's unsigned attributes, and readNested recurses into every
 * nested-signature ContentInfo at depth plus one. DerReader only hands out spans into the input,
 * so every returned signature points into the caller's bytes.
 */
#include "engine/signatures/signed_data.h"

#include <algorithm>
#include <array>
#include <string>

namespace sw {
namespace {

// One DER element: its tag, its value, and the whole element with its header.
struct Element {
  uint8_t tag = 0;
  std::span<const uint8_t> value;
  std::span<const uint8_t> whole;
};

constexpr uint8_t kInteger = 0x02, kOctetString = 0x04, kOid = 0x06, kSequence = 0x30, kSet = 0x31,
                  kContext0 = 0xA0, kContext1 = 0xA1;

// Reads the elements of a value in order. Only the definite lengths of DER are taken; a
// long-form length of more than four bytes or one past the enclosing value ends the reading.
class DerReader {
 public:
  explicit DerReader(std::span<const uint8_t> data) : data_(data) {}
  bool atEnd() const { return at_ == data_.size(); }

  std::optional<Element> next() {
    const size_t start = at_;
    if (data_.size() - at_ < 2) return std::nullopt;
    const uint8_t tag = data_[at_++];
    if ((tag & 0x1F) == 0x1F) return std::nullopt;  // high tag numbers are not used here
    // Example: length bytes 82 01 F4 give a two-byte long form and a length of 500; a first byte
    // of 0x80 (zero length bytes) is rejected, as is any length needing more than four bytes.
    size_t length = data_[at_++];
    if (length & 0x80) {
      const size_t bytes = length & 0x7F;
      if (bytes == 0 || bytes > 4 || data_.size() - at_ < bytes) return std::nullopt;
      length = 0;
      for (size_t i = 0; i < bytes; ++i) length = (length << 8) | data_[at_++];
    }
    // Compared against what remains, so no sum can overflow; whole runs from the tag to the end of
    // the value.
    if (length > data_.size() - at_) return std::nullopt;
    Element e{tag, data_.subspan(at_, length), data_.subspan(start, at_ - start + length)};
    at_ += length;
    return e;
  }
  // The next element when it has this tag.
  std::optional<Element> next(uint8_t tag) {
    // The element is consumed even when its tag does not match; optional is the form that only
    // peeks.
    std::optional<Element> e = next();
    if (!e || e->tag != tag) return std::nullopt;
    return e;
  }
  // The next element if it has this tag; otherwise nothing is taken.
  std::optional<Element> optional(uint8_t tag) {
    // Only the tag byte is inspected, so an absent optional field leaves the position for the next
    // required one.
    if (at_ < data_.size() && data_[at_] == tag) return next(tag);
    return std::nullopt;
  }

 private:
  std::span<const uint8_t> data_;
  size_t at_ = 0;
};

template <size_t N>
bool isOid(const Element& e, const std::array<uint8_t, N>& oid) {
  return e.tag == kOid && e.value.size() == N &&
         std::equal(oid.begin(), oid.end(), e.value.begin());
}

constexpr std::array<uint8_t, 9> kSignedDataOid{0x2A, 0x86, 0x48, 0x86, 0xF7,
                                                0x0D, 0x01, 0x07, 0x02};
constexpr std::array<uint8_t, 10> kIndirectDataOid{0x2B, 0x06, 0x01, 0x04, 0x01,
                                                   0x82, 0x37, 0x02, 0x01, 0x04};
constexpr std::array<uint8_t, 10> kNestedSignatureOid{0x2B, 0x06, 0x01, 0x04, 0x01,
                                                      0x82, 0x37, 0x02, 0x04, 0x01};

// Each row keeps its OID bytes in a fixed array with its own length, since rows such as those of
// length 5 and 8 are shorter than the array.
struct DigestOid {
  std::array<uint8_t, 9> oid;
  size_t length;
  SystemDigest algorithm;
  const char* name;
};
constexpr DigestOid kDigestOids[] = {
    {{0x2B, 0x0E, 0x03, 0x02, 0x1A}, 5, SystemDigest::kSha1, "SHA1"},
    {{0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01}, 9, SystemDigest::kSha256, "SHA256"},
    {{0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x02}, 9, SystemDigest::kSha384, "SHA384"},
    {{0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x03}, 9, SystemDigest::kSha512, "SHA512"},
    {{0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05}, 8, SystemDigest::kMd5, "MD5"},
};

// The dotted text of an object identifier's value ("2.16.840.1.101.3.4.2.2").
std::string oidText(std::span<const uint8_t> v) {
  std::string out;
  uint64_t arc = 0;
  bool first = true;
  for (uint8_t b : v) {
    // Checked before the shift, so adding seven more bits can never push bits out of 64; such an
    // arc makes the whole text "?".
    if (arc > (UINT64_MAX >> 7)) return "?";
    arc = (arc << 7) | (b & 0x7F);
    if (b & 0x80) continue;
    // Built by appending: "." + text makes GCC 12 at -O3 warn of an overlapping copy that
    // cannot happen (-Wrestrict).
    if (first) {
      // The first encoded value holds two arcs: for example, 43 gives "1.3", and any value from 80
      // up puts top 2 first and the remainder in the second arc.
      const uint64_t top = arc < 40 ? 0 : arc < 80 ? 1 : 2;
      out.append(std::to_string(top));
      out.push_back('.');
      out.append(std::to_string(arc - top * 40));
      first = false;
    } else {
      out.push_back('.');
      out.append(std::to_string(arc));
    }
    arc = 0;
  }
  // An empty value yields "?"; a last byte that still has its high bit set adds nothing to the
  // text.
  return out.empty() ? "?" : out;
}

void nameAlgorithm(const Element& oid, AuthenticodeSignature& sig) {
  for (const DigestOid& d : kDigestOids) {
    if (oid.value.size() == d.length &&
        std::equal(oid.value.begin(), oid.value.end(), d.oid.begin())) {
      sig.algorithm = d.algorithm;
      sig.algorithmName = d.name;
      return;
    }
  }
  // An unknown algorithm keeps no SystemDigest, only its dotted name, so namedAlgorithms skips it
  // and judgeOne finds no file digest for it.
  sig.algorithmName = oidText(oid.value);
}

// SpcIndirectDataContent ::= SEQUENCE { data SEQUENCE, messageDigest DigestInfo }
bool readIndirectData(const Element& content, AuthenticodeSignature& sig) {
  DerReader outer(content.value);  // the [0] EXPLICIT wrapper
  const std::optional<Element> indirect = outer.next(kSequence);
  if (!indirect) return false;
  // The value of the indirect-data sequence, which checkSigner later receives together with the
  // DER.
  sig.content = indirect->value;
  DerReader r(indirect->value);
  std::optional<Element> digestInfo;
  if (!r.next(kSequence) || !(digestInfo = r.next(kSequence))) return false;
  DerReader d(digestInfo->value);
  const std::optional<Element> algorithm = d.next(kSequence);
  if (!algorithm) return false;
  // The OID is read by a reader of its own over the AlgorithmIdentifier, so any parameters after
  // it are ignored.
  const std::optional<Element> oid = DerReader(algorithm->value).next(kOid);
  const std::optional<Element> digest = d.next(kOctetString);
  if (!oid || !digest) return false;
  nameAlgorithm(*oid, sig);
  sig.signedDigest = digest->value;
  return true;
}

void readContentInfo(std::span<const uint8_t> der, int depth,
                     std::vector<AuthenticodeSignature>& out);

// The ContentInfos of the nested-signature attributes among a SignerInfo's unsigned attributes.
void readNested(const Element& unsignedAttributes, int depth,
                std::vector<AuthenticodeSignature>& out) {
  DerReader attributes(unsignedAttributes.value);
  while (!attributes.atEnd()) {
    const std::optional<Element> attribute = attributes.next(kSequence);
    if (!attribute) return;
    DerReader a(attribute->value);
    const std::optional<Element> type = a.next(kOid);
    const std::optional<Element> values = a.next(kSet);
    // Attributes of other types, or with a bad type or value set, are skipped; an attribute that
    // is not a sequence ends the list.
    if (!type || !values || !isOid(*type, kNestedSignatureOid)) continue;
    DerReader v(values->value);
    while (!v.atEnd()) {
      const std::optional<Element> nested = v.next(kSequence);
      if (!nested) return;
      // whole is passed so that the nested ContentInfo is read from its own tag, just as at the
      // top level.
      readContentInfo(nested->whole, depth + 1, out);
    }
  }
}

// SignerInfo ::= SEQUENCE { version, issuerAndSerialNumber, digestAlgorithm,
//   [0] authenticatedAttributes OPTIONAL, digestEncryptionAlgorithm, encryptedDigest,
//   [1] unauthenticatedAttributes OPTIONAL }
void readSignerInfos(const Element& signerInfos, int depth,
                     std::vector<AuthenticodeSignature>& out) {
  DerReader infos(signerInfos.value);
  while (!infos.atEnd()) {
    const std::optional<Element> info = infos.next(kSequence);
    if (!info) return;
    DerReader s(info->value);
    // Fields are checked by tag only and then skipped; a SignerInfo that fails moves on to the
    // next one, since infos already stands past it.
    if (!s.next(kInteger) || !s.next(kSequence) || !s.next(kSequence)) continue;
    s.optional(kContext0);
    if (!s.next(kSequence) || !s.next(kOctetString)) continue;
    if (const std::optional<Element> attributes = s.optional(kContext1)) {
      readNested(*attributes, depth, out);
    }
  }
}

// ContentInfo ::= SEQUENCE { contentType OID, [0] EXPLICIT SignedData }
// SignedData ::= SEQUENCE { version, digestAlgorithms SET, contentInfo SEQUENCE,
//   [0] certificates OPTIONAL, [1] crls OPTIONAL, signerInfos SET }
void readContentInfo(std::span<const uint8_t> der, int depth,
                     std::vector<AuthenticodeSignature>& out) {
  // Both limits bound the recursion and the list's size for a hostile blob; a signature beyond
  // them is not listed at all.
  if (depth > kMaxNestingDepth || out.size() >= kMaxSignaturesPerEntry) return;
  // The entry is added before any parsing, so a blob that fails at a later step stays listed with
  // its der and wellFormed false, which judgeOne rates invalid.
  out.emplace_back();
  out.back().der = der;
  // An index is kept instead of a reference, since nested calls append to out and may move its
  // elements.
  const size_t self = out.size() - 1;
  DerReader top(der);
  const std::optional<Element> contentInfo = top.next(kSequence);
  if (!contentInfo) return;
  DerReader c(contentInfo->value);
  const std::optional<Element> type = c.next(kOid);
  const std::optional<Element> wrapper = c.next(kContext0);
  if (!type || !wrapper || !isOid(*type, kSignedDataOid)) return;
  const std::optional<Element> signedData = DerReader(wrapper->value).next(kSequence);
  if (!signedData) return;
  DerReader sd(signedData->value);
  if (!sd.next(kInteger) || !sd.next(kSet)) return;
  const std::optional<Element> inner = sd.next(kSequence);
  if (!inner) return;
  DerReader i(inner->value);
  const std::optional<Element> innerType = i.next(kOid);
  const std::optional<Element> innerContent = i.next(kContext0);
  if (!innerType || !innerContent || !isOid(*innerType, kIndirectDataOid)) return;
  // Fields are filled on a copy and stored only once signerInfos is found, so a partial parse
  // never leaves half-set fields in out.
  AuthenticodeSignature sig = out[self];
  if (!readIndirectData(*innerContent, sig)) return;
  sd.optional(kContext0);
  sd.optional(kContext1);
  const std::optional<Element> signerInfos = sd.next(kSet);
  if (!signerInfos) return;
  sig.wellFormed = true;
  out[self] = sig;
  // Nested signatures are read after the outer one has been stored, so they follow it in out.
  readSignerInfos(*signerInfos, depth, out);
}

}  // namespace

std::vector<AuthenticodeSignature> readAuthenticodeSignatures(std::span<const uint8_t> der) {
  std::vector<AuthenticodeSignature> out;
  // Each call starts a fresh list at depth 0, so the limits apply to one certificate-table entry
  // at a time.
  readContentInfo(der, 0, out);
  return out;
}

}  // namespace sw
