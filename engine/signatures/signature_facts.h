// The facts of a PE file's signatures: each signature of its certificate table, nested ones
// included, judged by comparing its signed digest with the file's own Authenticode digest and
// asking the system about its signer.
//
// Threads: any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/text.h"
#include "engine/signatures/authenticode_digest.h"
#include "platform/signature.h"

namespace sw {

enum class SignatureVerdict : uint8_t {
  kValid,            // 有效
  kModified,         // 文件已被修改: the file's digest is not the signed one
  kInvalid,          // 签名无效: the signature cannot be read or does not verify
  kUntrusted,        // 不受信任: verifies, but its chain ends in a root not trusted
  kChainNotChecked,  // 未检查证书链: verifies; no trusted roots were given to check the chain
  kUnsigned,         // 无签名
  kCatalogOnly,      // 无内嵌签名: signed only through a system catalog
};

struct SignatureFacts {
  SignatureVerdict verdict = SignatureVerdict::kUnsigned;
  std::string signer, issuer;  // UTF-8; empty when unknown
  std::string algorithm;       // "SHA256", ...; empty when unknown
  std::optional<DateTimeValue> signingTime;
  bool timestamped = false;  // signingTime comes from a timestamp, not from the signer's claim
};

// The facts of each signature of file (at least one item: a file without any is kUnsigned).
// systemSays, when given, is the system's own verdict on the file's first signature, which
// decides its chain; the file's digest is compared all the same.
std::vector<SignatureFacts> judgeSignatures(const AuthenticodeFile& file,
                                            const SignatureTrust& trust,
                                            std::optional<SystemVerdict> systemSays);

}  // namespace sw
