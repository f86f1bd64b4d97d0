// Every digest of the table, the system's and the program's own CRC-32, against known answers,
// fed in pieces of many sizes; natively and under Wine (CryptoAPI, CNG).
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/hashing/digests.h"
#include "tests/test_support.h"

namespace sw {
namespace {

std::span<const uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The value as lower-case hex, fed in pieces of the given size ("(not set up)" when the digest
// cannot be had).
std::string digestOf(const DigestRow& row, DigestProviders& providers, std::string_view data,
                     size_t piece) {
  const std::unique_ptr<Digest> digest = row.create(providers);
  if (!digest) return "(not set up)";
  for (size_t at = 0; at < data.size(); at += piece) {
    digest->update(bytesOf(data.substr(at, piece)));
  }
  const Bytes value = digest->finish();
  EXPECT_EQ(value.size(), row.length) << row.name;
  return lowerHex(value);
}

TEST(DigestTest, KnownAnswersInAnyPieces) {
  const std::string million(1000000, 'a');
  const struct {
    std::string data;
    const char* values[kDigestAlgorithmCount];  // MD5, SHA1, CRC32, SHA256, SHA512
  } cases[] = {
      {"",
       {"d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "00000000",
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
        "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"}},
      {"abc",
       {"900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d", "352441c2",
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
        "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"}},
      {"123456789",
       {"25f9e794323b453885f5181f1b624d0b", "f7c3bc1d808e04732adf679965ccc34ca7ae3441", "cbf43926",
        "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225",
        "d9e6762dd1c8eaf6d61b3c6192fc408d4d6d5f1176d0c29169bc24e71c3f274a"
        "d27fcd5811b313d681f7e55ec02d73d499c95455b6b5bb503acf574fba8ffe85"}},
      {million,
       {"7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f", "dc25bfbc",
        "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
        "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
        "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"}},
  };
  DigestProviders providers;
  for (const DigestRow& row : digestRows()) {
    for (const auto& c : cases) {
      const std::string& want = c.values[static_cast<size_t>(row.algorithm)];
      for (size_t piece :
           {size_t{1}, size_t{3}, size_t{64}, size_t{65}, size_t{4096}, c.data.size() + 1}) {
        if (piece == 1 && c.data.size() > 1000) continue;
        EXPECT_EQ(digestOf(row, providers, c.data, piece), want)
            << row.name << " of " << c.data.size() << " bytes in pieces of " << piece;
      }
    }
  }
}

// The report's forms: two lower-case digits a byte for every digest but the CRC-32, which is
// written as one upper-case number without leading zeros. A value the system did not give is
// no text at all, so its line shows the label alone.
TEST(DigestTest, TextForms) {
  EXPECT_EQ(lowerHex(Bytes{0x0A, 0x00, 0xFF, 0x5C}), "0a00ff5c");
  const struct {
    DigestAlgorithm algorithm;
    std::string data;
    const char* text;
  } cases[] = {
      {DigestAlgorithm::kCrc32, "123456789", "CBF43926"},
      {DigestAlgorithm::kCrc32, "62", "12D20A"},
      {DigestAlgorithm::kCrc32, "", "0"},
      {DigestAlgorithm::kMd5, "123456789", "25f9e794323b453885f5181f1b624d0b"},
      {DigestAlgorithm::kSha256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::digestText(c.algorithm, c.data), c.text) << digestRow(c.algorithm).name;
  }
  for (const DigestRow& row : digestRows()) EXPECT_EQ(row.text({}), "") << row.name;
}

// One set of providers serves several digests of one algorithm side by side, and digests of
// different algorithms on two threads at once, as the hashing pass feeds them.
TEST(DigestTest, OneSetOfProvidersServesSeveralDigests) {
  DigestProviders providers;
  for (const DigestRow& row : digestRows()) {
    const std::unique_ptr<Digest> a = row.create(providers), b = row.create(providers);
    ASSERT_TRUE(a && b) << row.name;
    a->update(bytesOf("ab"));
    b->update(bytesOf("abc"));
    a->update(bytesOf("c"));
    EXPECT_EQ(a->finish(), b->finish()) << row.name;
  }

  // Made on one thread, fed on two, as the worker and its helper feed them.
  const std::string data = test::patternBytes(3 << 20, 9);
  const auto feed = [&data](Digest& d) {
    for (size_t at = 0; at < data.size(); at += 256 * 1024) {
      d.update(bytesOf(std::string_view(data).substr(at, 256 * 1024)));
    }
  };
  const auto rows = digestRows();
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const std::unique_ptr<Digest> one = rows[i].create(providers);
    const std::unique_ptr<Digest> two = rows[i + 1].create(providers);
    ASSERT_TRUE(one && two) << rows[i].name;
    std::thread other([&] { feed(*two); });
    feed(*one);
    other.join();
    EXPECT_EQ(lowerHex(one->finish()), digestOf(rows[i], providers, data, data.size()))
        << rows[i].name;
    EXPECT_EQ(lowerHex(two->finish()), digestOf(rows[i + 1], providers, data, data.size()))
        << rows[i + 1].name;
  }
}

}  // namespace
}  // namespace sw
