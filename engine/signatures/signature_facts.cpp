/*
 * Turns what one pass gathered for a PE file into one verdict item per signature. judgeSignatures
 * walks the certificate table again and parses each signed-data entry with
 * readAuthenticodeSignatures. Each signature goes to judgeOne, which checks the signer through
 * checkSigner and compares the signed digest with the file's own Authenticode digest. When the
 * system's verdict is given, it takes the place of the chain check, and only for the first item.
 */
#include "engine/signatures/signature_facts.h"

#include <algorithm>

#include "engine/signatures/signed_data.h"

namespace sw {
namespace {

SignatureFacts verdictOnly(SignatureVerdict v) {
  SignatureFacts f;
  f.verdict = v;
  return f;
}

SignatureVerdict fromChain(ChainState chain) {
  switch (chain) {
    case ChainState::kTrusted:
      return SignatureVerdict::kValid;
    case ChainState::kUntrusted:
      return SignatureVerdict::kUntrusted;
    case ChainState::kNotChecked:
      break;
  }
  return SignatureVerdict::kChainNotChecked;
}

// The system's verdict for a signature that our own checks found intact.
SignatureVerdict fromSystem(SystemVerdict v) {
  // Reached only once our digest has matched, so kNoSignature, kCatalogSigned and kInvalid
  // contradict an intact embedded signature and come out invalid; kBadDigest still becomes
  // modified.
  switch (v) {
    case SystemVerdict::kValid:
      return SignatureVerdict::kValid;
    case SystemVerdict::kUntrusted:
      return SignatureVerdict::kUntrusted;
    case SystemVerdict::kBadDigest:
      return SignatureVerdict::kModified;
    case SystemVerdict::kNoSignature:
    case SystemVerdict::kCatalogSigned:
    case SystemVerdict::kInvalid:
      break;
  }
  return SignatureVerdict::kInvalid;
}

SignatureFacts judgeOne(const AuthenticodeFile& file, const AuthenticodeSignature& sig,
                        const SignatureTrust& trust, std::optional<SystemVerdict> systemSays) {
  SignatureFacts f;
  f.algorithm = sig.algorithmName;
  // A malformed signature gets neither signer facts nor a digest comparison.
  if (!sig.wellFormed) {
    f.verdict = SignatureVerdict::kInvalid;
    return f;
  }
  // Signer facts are filled in before the verdict, so a signature judged invalid or modified still
  // shows who signed it and when.
  const SignerCheck signer = checkSigner(sig.der, sig.content, trust);
  f.signer = signer.signer;
  f.issuer = signer.issuer;
  f.signingTime = signer.signingTime;
  f.timestamped = signer.timestamped;
  const Bytes* ours = sig.algorithm ? file.digest(*sig.algorithm) : nullptr;
  if (!signer.decoded || !signer.signatureVerifies) {
    f.verdict = SignatureVerdict::kInvalid;
  } else if (ours == nullptr) {
    f.verdict = SignatureVerdict::kInvalid;  // an algorithm the system does not supply
  } else if (!std::equal(ours->begin(), ours->end(), sig.signedDigest.begin(),
                         sig.signedDigest.end())) {
    // Reached when the four-iterator std::equal finds any difference, which includes a signed
    // digest of a different length.
    f.verdict = SignatureVerdict::kModified;
  } else {
    f.verdict = systemSays ? fromSystem(*systemSays) : fromChain(signer.chain);
  }
  return f;
}

}  // namespace

std::vector<SignatureFacts> judgeSignatures(const AuthenticodeFile& file,
                                            const SignatureTrust& trust,
                                            std::optional<SystemVerdict> systemSays) {
  std::vector<SignatureFacts> out;
  // A table that could not be read, or that lies outside the file, yields this one invalid item
  // and nothing else.
  if (file.layout.tableDamaged) {
    out.push_back(verdictOnly(SignatureVerdict::kInvalid));
    return out;
  }
  const CertificateTable table = walkCertificateTable(file.table);
  for (const CertificateEntry& entry : table.entries) {
    if (entry.type != kCertTypePkcsSignedData) {
      out.push_back(verdictOnly(SignatureVerdict::kInvalid));
      continue;
    }
    for (const AuthenticodeSignature& sig : readAuthenticodeSignatures(entry.content)) {
      // The system's verdict speaks of the first signature only.
      out.push_back(judgeOne(file, sig, trust, out.empty() ? systemSays : std::nullopt));
    }
  }
  if (table.damaged) out.push_back(verdictOnly(SignatureVerdict::kInvalid));
  if (out.empty()) {
    // Only an empty result checks whether the system knew a catalog signature; otherwise the file
    // counts as unsigned.
    const bool catalog = systemSays == SystemVerdict::kCatalogSigned;
    out.push_back(
        verdictOnly(catalog ? SignatureVerdict::kCatalogOnly : SignatureVerdict::kUnsigned));
  }
  return out;
}

}  // namespace sw
