// The system's digests from OpenSSL's EVP interface: each algorithm's implementation is fetched
// once and kept by the providers; a digest holds one EVP context.
#include <openssl/evp.h>

#include <array>

#include "base/unique_handle.h"
#include "platform/digest.h"

namespace sw {
namespace {

struct EvpMdTraits {
  using Handle = EVP_MD*;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle h) noexcept { EVP_MD_free(h); }
};
struct EvpContextTraits {
  using Handle = EVP_MD_CTX*;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle h) noexcept { EVP_MD_CTX_free(h); }
};
using EvpMd = UniqueHandle<EvpMdTraits>;
using EvpContext = UniqueHandle<EvpContextTraits>;

// OpenSSL's names, in the order of SystemDigest.
constexpr const char* kEvpNames[] = {"MD5",      "SHA1",     "SHA256",   "SHA512",     "SHA384",
                                     "SHA3-256", "SHA3-384", "SHA3-512", "BLAKE2B-512"};
constexpr size_t kAlgorithms = std::size(kEvpNames);
static_assert(kSystemDigestCount == kAlgorithms);

class EvpDigest final : public Digest {
 public:
  explicit EvpDigest(EvpContext context) : context_(std::move(context)) {}

  // A piece that EVP refuses would be missing from the digest: the digest then has no value.
  void update(std::span<const uint8_t> data) override {
    if (failed_ || data.empty()) return;
    failed_ = EVP_DigestUpdate(context_.get(), data.data(), data.size()) != 1;
  }

  Bytes finish() override {
    if (failed_) return {};
    Bytes value(EVP_MAX_MD_SIZE);
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(context_.get(), value.data(), &n) != 1) return {};
    value.resize(n);
    return value;
  }

 private:
  EvpContext context_;
  bool failed_ = false;
};

}  // namespace

struct DigestProviders::State {
  std::array<EvpMd, kAlgorithms> fetched;
};

DigestProviders::DigestProviders() : state_(std::make_unique<State>()) {}
DigestProviders::~DigestProviders() = default;

bool DigestProviders::supplies(SystemDigest algorithm) {
  return static_cast<size_t>(algorithm) < kAlgorithms;
}

std::unique_ptr<Digest> DigestProviders::create(SystemDigest algorithm) {
  const auto i = static_cast<size_t>(algorithm);
  EvpMd& md = state_->fetched[i];
  if (!md) md.reset(EVP_MD_fetch(nullptr, kEvpNames[i], nullptr));
  if (!md) return nullptr;
  EvpContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), md.get(), nullptr) != 1) return nullptr;
  return std::make_unique<EvpDigest>(std::move(context));
}

}  // namespace sw
