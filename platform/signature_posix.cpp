#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <ctime>
#include <memory>

#include "platform/signature.h"

namespace sw {
namespace {

// One owner per kind of OpenSSL object.
template <typename T, void (*Free)(T*)>
struct OpenSslFree {
  void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)>
using OpenSslPtr = std::unique_ptr<T, OpenSslFree<T, Free>>;

using Pkcs7 = OpenSslPtr<PKCS7, PKCS7_free>;
using Bio = OpenSslPtr<BIO, BIO_free_all>;
using Store = OpenSslPtr<X509_STORE, X509_STORE_free>;
using StoreContext = OpenSslPtr<X509_STORE_CTX, X509_STORE_CTX_free>;
using TstInfo = OpenSslPtr<TS_TST_INFO, TS_TST_INFO_free>;
using SignerInfo = OpenSslPtr<PKCS7_SIGNER_INFO, PKCS7_SIGNER_INFO_free>;
void freeCertificates(STACK_OF(X509) * s) {
  sk_X509_free(s);
}
using Certificates = OpenSslPtr<STACK_OF(X509), freeCertificates>;
void freeUtf8(unsigned char* p) {
  OPENSSL_free(p);
}
using Utf8 = OpenSslPtr<unsigned char, freeUtf8>;

// The simple display name of a certificate's subject or issuer: its common name, else its
// organisation, else its first organisational unit, else its e-mail address.
std::string displayName(const X509_NAME* name) {
  for (int nid :
       {NID_commonName, NID_organizationName, NID_organizationalUnitName, NID_pkcs9_emailAddress}) {
    const int at = X509_NAME_get_index_by_NID(name, nid, -1);
    if (at < 0) continue;
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at));
    unsigned char* raw = nullptr;
    const int n = ASN1_STRING_to_UTF8(&raw, value);
    const Utf8 owned(raw);
    if (n >= 0) return std::string(reinterpret_cast<const char*>(raw), static_cast<size_t>(n));
  }
  return {};
}

std::optional<DateTimeValue> localTime(const ASN1_TIME* t) {
  struct tm utc {};
  if (t == nullptr || ASN1_TIME_to_tm(t, &utc) != 1) return std::nullopt;
  const time_t seconds = timegm(&utc);
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return makeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
}

// The signingTime among the signer's own signed attributes: what the signer claims.
std::optional<DateTimeValue> claimedTime(PKCS7_SIGNER_INFO* si) {
  const ASN1_TYPE* time = PKCS7_get_signed_attribute(si, NID_pkcs9_signingTime);
  if (time == nullptr || (time->type != V_ASN1_UTCTIME && time->type != V_ASN1_GENERALIZEDTIME)) {
    return std::nullopt;
  }
  return localTime(time->value.utctime);
}

// The first value of an unsigned attribute named by its dotted identifier, which OpenSSL may
// not know by a NID.
const ASN1_TYPE* unsignedAttribute(PKCS7_SIGNER_INFO* si, const char* oid) {
  const OpenSslPtr<ASN1_OBJECT, ASN1_OBJECT_free> object(OBJ_txt2obj(oid, 1));
  const ASN1_OBJECT* wanted = object.get();
  STACK_OF(X509_ATTRIBUTE)* attributes = PKCS7_get_attributes(si);
  for (int i = 0; wanted != nullptr && i < sk_X509_ATTRIBUTE_num(attributes); ++i) {
    X509_ATTRIBUTE* a = sk_X509_ATTRIBUTE_value(attributes, i);
    if (OBJ_cmp(X509_ATTRIBUTE_get0_object(a), wanted) == 0) return X509_ATTRIBUTE_get0_type(a, 0);
  }
  return nullptr;
}

// An RFC 3161 timestamp token (a SignedData holding a TSTInfo) in the unsigned attribute
// 1.3.6.1.4.1.311.3.3.1, or a legacy countersignature's signingTime.
std::optional<DateTimeValue> signingTime(PKCS7_SIGNER_INFO* si) {
  const ASN1_TYPE* token = unsignedAttribute(si, "1.3.6.1.4.1.311.3.3.1");
  if (token != nullptr && token->type == V_ASN1_SEQUENCE) {
    const unsigned char* p = token->value.sequence->data;
    const Pkcs7 p7(d2i_PKCS7(nullptr, &p, token->value.sequence->length));
    if (p7) {
      const TstInfo info(PKCS7_to_TS_TST_INFO(p7.get()));
      if (info) return localTime(TS_TST_INFO_get_time(info.get()));
    }
  }
  const ASN1_TYPE* counter = PKCS7_get_attribute(si, NID_pkcs9_countersignature);
  if (counter != nullptr && counter->type == V_ASN1_SEQUENCE) {
    const unsigned char* p = counter->value.sequence->data;
    const SignerInfo cs(d2i_PKCS7_SIGNER_INFO(nullptr, &p, counter->value.sequence->length));
    if (cs) return claimedTime(cs.get());
  }
  return std::nullopt;
}

ChainState checkChain(X509* signer, STACK_OF(X509) * untrusted, const SignatureTrust& trust) {
  if (trust.rootsFile.empty()) return ChainState::kNotChecked;
  const Store store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), trust.rootsFile.c_str()) != 1) {
    return ChainState::kUntrusted;
  }
  const StoreContext context(X509_STORE_CTX_new());
  if (!context || X509_STORE_CTX_init(context.get(), store.get(), signer, untrusted) != 1) {
    return ChainState::kUntrusted;
  }
  X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_ANY);
  return X509_verify_cert(context.get()) == 1 ? ChainState::kTrusted : ChainState::kUntrusted;
}

}  // namespace

SignerCheck checkSigner(std::span<const uint8_t> contentInfo, std::span<const uint8_t> content,
                        const SignatureTrust& trust) {
  SignerCheck out;
  const unsigned char* p = contentInfo.data();
  const Pkcs7 p7(d2i_PKCS7(nullptr, &p, static_cast<long>(contentInfo.size())));
  if (!p7 || !PKCS7_type_is_signed(p7.get())) {
    ERR_clear_error();
    return out;
  }
  STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(p7.get());
  if (infos == nullptr || sk_PKCS7_SIGNER_INFO_num(infos) != 1) return out;
  PKCS7_SIGNER_INFO* si = sk_PKCS7_SIGNER_INFO_value(infos, 0);
  const Certificates signers(PKCS7_get0_signers(p7.get(), nullptr, 0));
  if (!signers || sk_X509_num(signers.get()) != 1) return out;
  X509* signer = sk_X509_value(signers.get(), 0);
  out.decoded = true;
  out.signer = displayName(X509_get_subject_name(signer));
  out.issuer = displayName(X509_get_issuer_name(signer));
  out.signingTime = signingTime(si);
  out.timestamped = out.signingTime.has_value();
  if (!out.signingTime) out.signingTime = claimedTime(si);

  // The chain is checked apart, against the user's roots only.
  // PKCS7_verify copies a memory BIO into a temporary one that it does not free when the
  // signature's digest set-up fails; behind a pass-through filter it reads ours directly.
  Bio data(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  if (data) {
    BIO* filter = BIO_new(BIO_f_null());
    data = Bio(filter == nullptr ? nullptr : BIO_push(filter, data.release()));
  }
  out.signatureVerifies = data && PKCS7_verify(p7.get(), nullptr, nullptr, data.get(), nullptr,
                                               PKCS7_NOVERIFY | PKCS7_NOCHAIN | PKCS7_BINARY) == 1;
  if (out.signatureVerifies) out.chain = checkChain(signer, p7->d.sign->cert, trust);
  ERR_clear_error();  // what failed is in the result; the thread's queue stays clean
  return out;
}

std::optional<SystemVerdict> systemVerdict(const NamedPath&) {
  return std::nullopt;
}

}  // namespace sw
