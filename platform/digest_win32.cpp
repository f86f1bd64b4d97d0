// The system's digests on Windows. MD5 and SHA-1 come from CryptoAPI (advapi32) with the base
// provider, which every Windows and Wine has, one provider context per algorithm; the base
// provider has no SHA-2, so SHA-256, SHA-384 and SHA-512 come from CNG (bcrypt.dll), one
// algorithm handle each. SHA-3 and BLAKE2b are not supplied: CNG has SHA-3 only from Windows 11
// 24H2 on (and not under Wine), BLAKE2b never. No call's failure is shown: a digest that cannot be
// set up is not made, and one whose value cannot be had finishes empty.
#include <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <array>

#include "base/unique_handle.h"
#include "platform/digest.h"

namespace sw {
namespace {

struct CryptProviderTraits {
  using Handle = HCRYPTPROV;
  static Handle invalid() noexcept { return 0; }
  static void close(Handle h) noexcept { CryptReleaseContext(h, 0); }
};
struct CryptHashTraits {
  using Handle = HCRYPTHASH;
  static Handle invalid() noexcept { return 0; }
  static void close(Handle h) noexcept { CryptDestroyHash(h); }
};
struct CngAlgorithmTraits {
  using Handle = BCRYPT_ALG_HANDLE;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle h) noexcept { BCryptCloseAlgorithmProvider(h, 0); }
};
struct CngHashTraits {
  using Handle = BCRYPT_HASH_HANDLE;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle h) noexcept { BCryptDestroyHash(h); }
};
using CryptProvider = UniqueHandle<CryptProviderTraits>;
using CryptHash = UniqueHandle<CryptHashTraits>;
using CngAlgorithm = UniqueHandle<CngAlgorithmTraits>;
using CngHash = UniqueHandle<CngHashTraits>;

// Where each algorithm comes from, in the order of SystemDigest: a CryptoAPI algorithm, or a
// CNG algorithm and its digest length, or neither.
struct Source {
  ALG_ID cryptoApi;
  const wchar_t* cng;
  ULONG length;
};
constexpr Source kSources[] = {
    {CALG_MD5, nullptr, 0},
    {CALG_SHA1, nullptr, 0},
    {0, BCRYPT_SHA256_ALGORITHM, 32},
    {0, BCRYPT_SHA512_ALGORITHM, 64},
    {0, BCRYPT_SHA384_ALGORITHM, 48},
    {0, nullptr, 0},  // SHA3-256
    {0, nullptr, 0},  // SHA3-384
    {0, nullptr, 0},  // SHA3-512
    {0, nullptr, 0},  // BLAKE2b-512
};
constexpr size_t kAlgorithms = std::size(kSources);
static_assert(kSystemDigestCount == kAlgorithms);

// Both interfaces take a 32-bit length: a larger span goes in pieces.
constexpr size_t kLargestPiece = size_t{1} << 30;

// Feeds data piece by piece; false once a piece has failed (the rest is not fed).
template <typename Feed>
bool inPieces(std::span<const uint8_t> data, Feed feed) {
  while (!data.empty()) {
    const size_t n = std::min(data.size(), kLargestPiece);
    if (!feed(data.data(), static_cast<ULONG>(n))) return false;
    data = data.subspan(n);
  }
  return true;
}

class CryptoApiDigest final : public Digest {
 public:
  explicit CryptoApiDigest(CryptHash hash) : hash_(std::move(hash)) {}

  // A piece that CryptHashData refuses would be missing from the digest: the digest then has
  // no value at all.
  void update(std::span<const uint8_t> data) override {
    if (failed_) return;
    failed_ = !inPieces(data, [this](const uint8_t* p, ULONG n) {
      return CryptHashData(hash_.get(), p, n, 0) != FALSE;
    });
  }

  // The length first (HP_HASHSIZE), then the value (HP_HASHVAL) into a buffer of that length;
  // only the bytes written are kept.
  Bytes finish() override {
    if (failed_) return {};
    DWORD size = 0;
    DWORD sizeLength = sizeof size;
    if (!CryptGetHashParam(hash_.get(), HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeLength,
                           0)) {
      return {};
    }
    Bytes value(size, 0);
    DWORD written = size;
    if (!CryptGetHashParam(hash_.get(), HP_HASHVAL, size ? value.data() : nullptr, &written, 0)) {
      return {};
    }
    value.resize(std::min(written, size));
    return value;
  }

 private:
  CryptHash hash_;
  bool failed_ = false;
};

class CngDigest final : public Digest {
 public:
  CngDigest(CngHash hash, ULONG length) : hash_(std::move(hash)), length_(length) {}

  void update(std::span<const uint8_t> data) override {
    if (failed_) return;
    // BCryptHashData only reads the input, though its parameter is not const.
    failed_ = !inPieces(data, [this](const uint8_t* p, ULONG n) {
      return BCRYPT_SUCCESS(BCryptHashData(hash_.get(), const_cast<PUCHAR>(p), n, 0));
    });
  }

  Bytes finish() override {
    if (failed_) return {};
    Bytes value(length_, 0);
    if (!BCRYPT_SUCCESS(BCryptFinishHash(hash_.get(), value.data(), length_, 0))) return {};
    return value;
  }

 private:
  CngHash hash_;
  ULONG length_;
  bool failed_ = false;
};

}  // namespace

struct DigestProviders::State {
  std::array<CryptProvider, kAlgorithms> cryptoApi;
  std::array<CngAlgorithm, kAlgorithms> cng;

  std::unique_ptr<Digest> createCryptoApi(size_t i) {
    CryptProvider& provider = cryptoApi[i];
    if (!provider) {
      HCRYPTPROV h = 0;
      if (CryptAcquireContextA(&h, nullptr, "Microsoft Base Cryptographic Provider v1.0",
                               PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET)) {
        provider.reset(h);
      }
    }
    HCRYPTHASH hash = 0;
    if (!provider || !CryptCreateHash(provider.get(), kSources[i].cryptoApi, 0, 0, &hash)) {
      return nullptr;
    }
    return std::make_unique<CryptoApiDigest>(CryptHash(hash));
  }

  std::unique_ptr<Digest> createCng(size_t i) {
    CngAlgorithm& algorithm = cng[i];
    if (!algorithm) {
      BCRYPT_ALG_HANDLE h = nullptr;
      if (BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, kSources[i].cng, nullptr, 0))) {
        algorithm.reset(h);
      }
    }
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!algorithm ||
        !BCRYPT_SUCCESS(BCryptCreateHash(algorithm.get(), &hash, nullptr, 0, nullptr, 0, 0))) {
      return nullptr;
    }
    return std::make_unique<CngDigest>(CngHash(hash), kSources[i].length);
  }
};

DigestProviders::DigestProviders() : state_(std::make_unique<State>()) {}
DigestProviders::~DigestProviders() = default;

bool DigestProviders::supplies(SystemDigest algorithm) {
  const auto i = static_cast<size_t>(algorithm);
  return i < kAlgorithms && (kSources[i].cryptoApi != 0 || kSources[i].cng != nullptr);
}

std::unique_ptr<Digest> DigestProviders::create(SystemDigest algorithm) {
  const auto i = static_cast<size_t>(algorithm);
  if (!supplies(algorithm)) return nullptr;
  return kSources[i].cng == nullptr ? state_->createCryptoApi(i) : state_->createCng(i);
}

}  // namespace sw
