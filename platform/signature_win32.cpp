/*
 * Answers the signature queries with CryptoAPI and WinVerifyTrust. checkSigner decodes the
 * SignedData into a message handle and requires exactly one signer. It finds that signer's
 * certificate among those the message carries, takes the names and a signing time (timestamp
 * token, then countersignature, then the signer's own claim), and verifies the signature with that
 * certificate's key. Only a verified signature gets its chain built against the system's roots.
 * systemVerdict asks WinVerifyTrust for the file's verdict without UI or revocation checks, and
 * for a file with no embedded signature looks its hash up in the system catalogs.
 */
#include <windows.h>
// wincrypt.h, wintrust.h and mscat.h after windows.h.
#include <mscat.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "base/utf.h"
#include "platform/file_handle.h"
#include "platform/signature.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {

// Both encodings are passed to every decode and store call here, so one constant serves messages
// and certificates alike.
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// Describes one CryptoAPI handle kind: null is its empty value, and closeFunction releases a held
// one.
template <typename Kind, auto closeFunction>
struct CryptTraits {
  using Handle = Kind;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle handle) noexcept { closeFunction(handle); }
};
// With flags 0 the store is closed without forcing, so certificate contexts taken from it stay
// valid until they are freed themselves.
void closeStore(HCERTSTORE store) {
  CertCloseStore(store, 0);
}
void releaseCatalogAdmin(HCATADMIN admin) {
  CryptCATAdminReleaseContext(admin, 0);
}
using CryptMessage = UniqueHandle<CryptTraits<HCRYPTMSG, &CryptMsgClose>>;
using CertStore = UniqueHandle<CryptTraits<HCERTSTORE, &closeStore>>;
using Certificate = UniqueHandle<CryptTraits<PCCERT_CONTEXT, &CertFreeCertificateContext>>;
using CatalogAdmin = UniqueHandle<CryptTraits<HCATADMIN, &releaseCatalogAdmin>>;
using CertChain = UniqueHandle<CryptTraits<PCCERT_CHAIN_CONTEXT, &CertFreeCertificateChain>>;

// A catalog that the catalog administrator found; released through that administrator, which
// must outlive it.
class CatalogInfo {
 public:
  // Takes ownership of info. A null info, as returned when no catalog holds the hash, makes the
  // object false and its destructor do nothing.
  CatalogInfo(HCATADMIN admin, HCATINFO info) : admin_(admin), info_(info) {}
  ~CatalogInfo() {
    if (info_ != nullptr) CryptCATAdminReleaseCatalogContext(admin_, info_, 0);
  }
  CatalogInfo(const CatalogInfo&) = delete;
  CatalogInfo& operator=(const CatalogInfo&) = delete;
  explicit operator bool() const { return info_ != nullptr; }

 private:
  HCATADMIN admin_;
  HCATINFO info_;
};

// Decodes the whole message in one final update. When the update fails, the opened handle is
// dropped and an empty one is returned, so callers only test for emptiness.
CryptMessage decodeMessage(const BYTE* data, DWORD size) {
  CryptMessage msg(CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
  if (msg && !CryptMsgUpdate(msg.get(), data, size, TRUE)) return CryptMessage();
  return msg;
}

// A parameter of a message as bytes; empty when it has none.
std::vector<BYTE> messageParam(HCRYPTMSG msg, DWORD type) {
  // Two calls: the first asks only for the size, the second fills the buffer, and the vector is
  // then trimmed to the size the second call reports.
  DWORD size = 0;
  if (!CryptMsgGetParam(msg, type, 0, nullptr, &size) || size == 0) return {};
  std::vector<BYTE> out(size);
  if (!CryptMsgGetParam(msg, type, 0, out.data(), &size)) return {};
  out.resize(size);
  return out;
}

std::string certificateName(PCCERT_CONTEXT cert, DWORD flags) {
  wchar_t name[512];
  const DWORD n =
      CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, name, 512);
  // CertGetNameStringW counts the terminating zero, so 1 means no name and n - 1 characters are
  // kept; a name longer than 511 characters is cut to the buffer.
  if (n <= 1) return {};
  return utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(name), n - 1));
}

std::optional<DateTimeValue> localTime(const FILETIME& utc) {
  FILETIME local;
  SYSTEMTIME t;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) {
    return std::nullopt;
  }
  // Only whole seconds are kept; the milliseconds of the converted time are dropped.
  return makeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// A cursor over DER elements, for the few fields of a timestamp token read here: every length is
// checked against what encloses it.
class DerCursor {
 public:
  DerCursor(const BYTE* data, size_t size) : data_(data), size_(size) {}
  // Takes the next element; its tag and value, or false at the end or on a bad length.
  bool next(uint8_t& tag, DerCursor& value) {
    // at_ never passes size_, so this subtraction cannot wrap; at least a tag byte and a length
    // byte must remain.
    if (size_ - at_ < 2) return false;
    tag = data_[at_++];
    size_t length = data_[at_++];
    // Long form: the low seven bits count the big-endian length bytes that follow, so 0x82 0x01
    // 0x2C gives 300. Indefinite length (0x80) and lengths of more than four bytes are refused.
    if (length & 0x80) {
      const size_t bytes = length & 0x7F;
      if (bytes == 0 || bytes > 4 || size_ - at_ < bytes) return false;
      length = 0;
      for (size_t i = 0; i < bytes; ++i) length = (length << 8) | data_[at_++];
    }
    // A length running past the enclosing element fails here, so a nested cursor never reaches
    // beyond its parent's bytes.
    if (length > size_ - at_) return false;
    value = DerCursor(data_ + at_, length);
    at_ += length;
    return true;
  }
  // The value of the next element when it has this tag.
  bool enter(uint8_t wanted, DerCursor& value) {
    uint8_t tag = 0;
    return next(tag, value) && tag == wanted;
  }
  // Passes over n elements whatever their tags, for fields that are stepped over but not read.
  bool skip(int n) {
    uint8_t tag = 0;
    DerCursor ignored(nullptr, 0);
    for (int i = 0; i < n; ++i) {
      if (!next(tag, ignored)) return false;
    }
    return true;
  }
  std::string text() const { return std::string(reinterpret_cast<const char*>(data_), size_); }

 private:
  const BYTE* data_;
  size_t size_;
  size_t at_ = 0;
};

// The genTime of an RFC 3161 token: ContentInfo { OID, [0] SignedData { version,
// digestAlgorithms, encapContentInfo { OID, [0] OCTET STRING TSTInfo } ... } }, and
// TSTInfo { version, policy, messageImprint, serialNumber, genTime "YYYYMMDDHHMMSS[.f]Z" ... }.
std::optional<DateTimeValue> genTime(const BYTE* token, size_t size) {
  DerCursor top(token, size), info(nullptr, 0), wrapped(nullptr, 0), signedData(nullptr, 0),
      encapsulated(nullptr, 0), explicitContent(nullptr, 0), octets(nullptr, 0), tst(nullptr, 0),
      time(nullptr, 0);
  // Each step narrows to one field. The skips pass the contentType OID, then version and
  // digestAlgorithms, then eContentType, then the TSTInfo's version, policy, messageImprint and
  // serialNumber. Tag 0x18 is GeneralizedTime, and any failed step gives no time.
  if (!top.enter(0x30, info) || !info.skip(1) || !info.enter(0xA0, wrapped) ||
      !wrapped.enter(0x30, signedData) || !signedData.skip(2) ||
      !signedData.enter(0x30, encapsulated) || !encapsulated.skip(1) ||
      !encapsulated.enter(0xA0, explicitContent) || !explicitContent.enter(0x04, octets) ||
      !octets.enter(0x30, tst) || !tst.skip(4) || !tst.enter(0x18, time)) {
    return std::nullopt;
  }
  const std::string text = time.text();
  // Fourteen digits for YYYYMMDDHHMMSS plus at least one more character. The fraction and the
  // trailing zone are never read, and the fields are taken as UTC.
  if (text.size() < 15) return std::nullopt;
  for (size_t i = 0; i < 14; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  // stoi cannot throw here, since the loop above proved the first 14 characters to be digits.
  auto digits = [&](size_t from, size_t n) {
    return static_cast<WORD>(std::stoi(text.substr(from, n)));
  };
  SYSTEMTIME t{};
  t.wYear = digits(0, 4);
  t.wMonth = digits(4, 2);
  t.wDay = digits(6, 2);
  t.wHour = digits(8, 2);
  t.wMinute = digits(10, 2);
  t.wSecond = digits(12, 2);
  FILETIME utc;
  // SystemTimeToFileTime refuses out-of-range fields such as month 13, so a malformed time gives
  // nullopt rather than a wrong date.
  if (!SystemTimeToFileTime(&t, &utc)) return std::nullopt;
  return localTime(utc);
}

// The signingTime among signed attributes: what their signer claims.
std::optional<DateTimeValue> claimedTime(const CRYPT_ATTRIBUTES& attributes) {
  // Only the first value of each signingTime attribute is decoded. When it does not decode, the
  // later attributes are still tried.
  for (DWORD j = 0; j < attributes.cAttr; ++j) {
    const CRYPT_ATTRIBUTE& t = attributes.rgAttr[j];
    if (std::string(t.pszObjId) != szOID_RSA_signingTime || t.cValue == 0) continue;
    FILETIME utc;
    DWORD timeSize = sizeof utc;
    if (CryptDecodeObject(kEncoding, szOID_RSA_signingTime, t.rgValue[0].pbData,
                          t.rgValue[0].cbData, 0, &utc, &timeSize)) {
      return localTime(utc);
    }
  }
  return std::nullopt;
}

// From an RFC 3161 timestamp token (unsigned attribute 1.3.6.1.4.1.311.3.3.1) or a legacy
// countersignature's signingTime.
std::optional<DateTimeValue> signingTime(HCRYPTMSG msg) {
  // The attribute structures point into raw, which outlives them within this call. The first
  // attribute in message order that yields a time wins, and a token whose time cannot be read does
  // not end the search.
  const std::vector<BYTE> raw = messageParam(msg, CMSG_SIGNER_UNAUTH_ATTR_PARAM);
  if (raw.empty()) return std::nullopt;
  const auto* attributes = reinterpret_cast<const CRYPT_ATTRIBUTES*>(raw.data());
  for (DWORD i = 0; i < attributes->cAttr; ++i) {
    const CRYPT_ATTRIBUTE& a = attributes->rgAttr[i];
    if (a.cValue == 0) continue;
    const CRYPT_ATTR_BLOB& v = a.rgValue[0];
    if (std::string(a.pszObjId) == "1.3.6.1.4.1.311.3.3.1") {
      if (std::optional<DateTimeValue> t = genTime(v.pbData, v.cbData)) return t;
    } else if (std::string(a.pszObjId) == szOID_RSA_counterSign) {
      DWORD size = 0;
      // Sized first, then decoded into a buffer of that size; a countersignature that fails either
      // call is passed over.
      if (!CryptDecodeObject(kEncoding, PKCS7_SIGNER_INFO, v.pbData, v.cbData, 0, nullptr, &size)) {
        continue;
      }
      std::vector<BYTE> info(size);
      if (!CryptDecodeObject(kEncoding, PKCS7_SIGNER_INFO, v.pbData, v.cbData, 0, info.data(),
                             &size)) {
        continue;
      }
      const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(info.data());
      if (std::optional<DateTimeValue> t = claimedTime(signer->AuthAttrs)) return t;
    }
  }
  return std::nullopt;
}

bool catalogHolds(const std::wstring& path) {
  HCATADMIN raw = nullptr;
  // A null subsystem means the default catalog subsystem is searched.
  if (!CryptCATAdminAcquireContext(&raw, nullptr, 0)) return false;
  const CatalogAdmin admin(raw);
  const FileHandle file(reinterpret_cast<intptr_t>(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr)));
  if (!file) return false;
  // size goes in as the buffer's length and comes back as the hash's length, which is the length
  // the catalog lookup is given.
  BYTE hash[64];
  DWORD size = sizeof hash;
  if (!CryptCATAdminCalcHashFromFileHandle(reinterpret_cast<HANDLE>(file.get()), &size, hash, 0))
    return false;
  // Declared after admin, so it is destroyed first, as CatalogInfo requires. Only whether a
  // catalog was found is kept.
  const CatalogInfo catalog(admin.get(),
                            CryptCATAdminEnumCatalogFromHash(admin.get(), hash, size, 0, nullptr));
  return static_cast<bool>(catalog);
}

// Whether the signer's chain, with the certificates the signature carries, ends in a root this
// system trusts. No revocation look-ups; URLs only from the cache.
ChainState chainOf(PCCERT_CONTEXT signer, HCERTSTORE carried) {
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT raw = nullptr;
  // A null engine and a null time mean the default chain engine at the current time. The carried
  // store supplies the intermediates that the signature holds.
  if (!CertGetCertificateChain(nullptr, signer, nullptr, carried, &para,
                               CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &raw)) {
    // A chain that cannot be built at all is kNotChecked, not kUntrusted.
    return ChainState::kNotChecked;
  }
  const CertChain chain(raw);
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_BASE, chain.get(), &policy, &status)) {
    return ChainState::kNotChecked;
  }
  // A dwError of 0 means the base policy found no fault, such as an untrusted root. Any other
  // error counts as untrusted.
  return status.dwError == 0 ? ChainState::kTrusted : ChainState::kUntrusted;
}

}  // namespace

SignerCheck checkSigner(std::span<const uint8_t> contentInfo, std::span<const uint8_t>,
                        const SignatureTrust&) {
  SignerCheck out;
  const CryptMessage msg =
      decodeMessage(contentInfo.data(), static_cast<DWORD>(contentInfo.size()));
  if (!msg) return out;
  DWORD signers = 0, size = sizeof signers;
  // Exactly one signer is accepted. The size passed in is the buffer's length for the count.
  if (!CryptMsgGetParam(msg.get(), CMSG_SIGNER_COUNT_PARAM, 0, &signers, &size) || signers != 1) {
    return out;
  }
  // The signer's issuer and serial number come back as a CERT_INFO. The matching certificate is
  // then looked up among those the message carries.
  const std::vector<BYTE> info = messageParam(msg.get(), CMSG_SIGNER_CERT_INFO_PARAM);
  const CertStore store(CertOpenStore(CERT_STORE_PROV_MSG, kEncoding, 0, 0, msg.get()));
  if (info.empty() || !store) return out;
  // certInfo points into info's buffer, which stays alive for the rest of the call; the API takes
  // a non-const pointer.
  auto* certInfo = reinterpret_cast<CERT_INFO*>(const_cast<BYTE*>(info.data()));
  const Certificate cert(CertGetSubjectCertificateFromStore(store.get(), kEncoding, certInfo));
  if (!cert) return out;
  out.decoded = true;
  out.signer = certificateName(cert.get(), 0);
  out.issuer = certificateName(cert.get(), CERT_NAME_ISSUER_FLAG);
  out.signingTime = signingTime(msg.get());
  out.timestamped = out.signingTime.has_value();
  // With no countersigned time, the signer's own signingTime is used, and timestamped stays false.
  if (!out.signingTime) {
    const std::vector<BYTE> own = messageParam(msg.get(), CMSG_SIGNER_AUTH_ATTR_PARAM);
    if (!own.empty())
      out.signingTime = claimedTime(*reinterpret_cast<const CRYPT_ATTRIBUTES*>(own.data()));
  }
  // The message hashes its SpcIndirectDataContent's value, as Authenticode signs it.
  out.signatureVerifies =
      CryptMsgControl(msg.get(), 0, CMSG_CTRL_VERIFY_SIGNATURE, cert.get()->pCertInfo) != FALSE;
  // WinVerifyTrust judges the file's first signature; this chain serves the nested ones.
  if (out.signatureVerifies) out.chain = chainOf(cert.get(), store.get());
  return out;
}

std::optional<SystemVerdict> systemVerdict(const NamedPath& path) {
  const std::wstring wide = widePathFor(path).value_or(widePathOf(path));
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = wide.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  // IGNORE keeps no state data, so no second WinVerifyTrust call is needed to release it.
  data.dwStateAction = WTD_STATEACTION_IGNORE;
  data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_NONE;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // INVALID_HANDLE_VALUE as the window means there is no interactive user, so no dialog can
  // appear.
  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // The status is an HRESULT held in a LONG. Casting to DWORD lets the negative error codes stand
  // as labels beside ERROR_SUCCESS.
  switch (static_cast<DWORD>(status)) {
    case ERROR_SUCCESS:
      return SystemVerdict::kValid;
    case static_cast<DWORD>(TRUST_E_NOSIGNATURE):
    // A file form no provider recognises is treated as unsigned, so a system catalog can still
    // vouch for it.
    case static_cast<DWORD>(TRUST_E_SUBJECT_FORM_UNKNOWN):
      return catalogHolds(wide) ? SystemVerdict::kCatalogSigned : SystemVerdict::kNoSignature;
    case static_cast<DWORD>(TRUST_E_BAD_DIGEST):
      return SystemVerdict::kBadDigest;
    // Chain faults and an explicitly distrusted certificate all count as kUntrusted; any other
    // failure, such as an expired certificate, falls to kInvalid.
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_CHAINING):
    case static_cast<DWORD>(CERT_E_UNTRUSTEDTESTROOT):
    case static_cast<DWORD>(TRUST_E_EXPLICIT_DISTRUST):
      return SystemVerdict::kUntrusted;
    default:
      return SystemVerdict::kInvalid;
  }
}

}  // namespace sw
