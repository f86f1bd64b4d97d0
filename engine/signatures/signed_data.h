// The parts of an Authenticode signature (a PKCS#7 SignedData whose content is an
// SpcIndirectDataContent) that the file's own digest is compared with, read by a small DER
// reader of our own: the digest algorithm and value that were signed, the content bytes the
// signer's signature covers, and the signatures nested in its unsigned attributes. Whether the
// signer's signature verifies and who the signer is are the platform's part (platform/signature.h).
//
// Pure parsing of outside bytes: every length is checked against what encloses it and nesting
// is limited, so any input gives a signature marked not well formed, never a bad read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/digest.h"

namespace sw {

// How deep signatures nested in signatures are followed, and how many a certificate entry gives.
inline constexpr int kMaxNestingDepth = 4;
inline constexpr size_t kMaxSignaturesPerEntry = 16;

struct AuthenticodeSignature {
  // The whole ContentInfo, as the platform's PKCS#7 reader takes it.
  std::span<const uint8_t> der;
  // The SignedData and its SpcIndirectDataContent could be read.
  bool wellFormed = false;
  // The digest algorithm of the SpcIndirectDataContent's DigestInfo, when it is one the system
  // supplies; its object identifier's text otherwise ("1.2.3").
  std::optional<SystemDigest> algorithm;
  std::string algorithmName;  // "SHA1", "SHA256", ... or the identifier's text
  std::span<const uint8_t> signedDigest;
  // The SpcIndirectDataContent's value without its outer SEQUENCE header: what the signer's
  // message digest covers.
  std::span<const uint8_t> content;
};

// The signature of one certificate entry (a ContentInfo in DER) followed by those nested in it
// (unsigned attribute 1.3.6.1.4.1.311.2.4.1), depth first. At least one item: the entry's own,
// marked not well formed when it cannot be read.
std::vector<AuthenticodeSignature> readAuthenticodeSignatures(std::span<const uint8_t> der);

}  // namespace sw
