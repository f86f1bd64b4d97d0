// What the system says of one Authenticode signature (a PKCS#7 SignedData in DER): whether its
// signer's signature verifies over the signed content, whether the signer's chain ends in a
// trusted root, who signed and when. Comparing the signed digest with the file's own is the
// engine's part (engine/signatures/).
//
// POSIX: OpenSSL 3; the chain is checked only against the roots of a file given by the user.
// Windows: CryptoAPI for the signer and the timestamp, and WinVerifyTrust (no UI, no network)
// for the file's verdict and chain; the system's chain engine for each signer's chain (what a
// nested signature's verdict rests on, as WinVerifyTrust judges the first one only).
//
// Threads: any thread; nothing is shared between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/date_time.h"
#include "base/text.h"
#include "platform/named_path.h"

namespace sw {

struct SignatureTrust {
  // A PEM file of trusted code-signing roots (POSIX). Empty: no chain is checked.
  Text rootsFile;
};

enum class ChainState : uint8_t { kNotChecked, kTrusted, kUntrusted };

struct SignerCheck {
  bool decoded = false;            // a SignedData with one signer and its certificate
  bool signatureVerifies = false;  // the signer's signature over content verifies
  ChainState chain = ChainState::kNotChecked;
  std::string signer, issuer;  // simple display names, UTF-8
  // Local time, from an RFC 3161 timestamp or a countersignature (timestamped), else the time
  // the signer itself wrote among its signed attributes.
  std::optional<DateTimeValue> signingTime;
  bool timestamped = false;
};

// Checks the signer of contentInfo (a ContentInfo holding a SignedData) over content: the
// SpcIndirectDataContent's value without its outer SEQUENCE header.
SignerCheck checkSigner(std::span<const uint8_t> contentInfo, std::span<const uint8_t> content,
                        const SignatureTrust& trust);

// The system's own verdict on the embedded signature of the file at path (opened by its UTF-8
// form when given, as the file functions open a NamedPath); nullopt where the system has no
// such service (POSIX).
enum class SystemVerdict : uint8_t {
  kValid,
  kNoSignature,    // none at all
  kCatalogSigned,  // none embedded, but a system catalog holds the file's hash
  kBadDigest,      // the file was changed after signing
  kUntrusted,      // the chain ends in a root the system does not trust
  kInvalid,        // any other failure
};
std::optional<SystemVerdict> systemVerdict(const NamedPath& path);

}  // namespace sw
