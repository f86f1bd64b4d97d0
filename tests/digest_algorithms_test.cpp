// The newer digests against known answers, each fed whole and in pieces of many sizes: SHA-384,
// SHA-3, BLAKE2b of several lengths, BLAKE3, XXH3, XXH128 and XXH64, as the program makes them (the
// system's where it has them) and, for SHA-3 and BLAKE2b, the engine's own implementations too.
// Natively and under Wine. On a system that has SHA-3 and BLAKE2b (OpenSSL), the engine's
// implementations must also equal the system's on inputs of many sizes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/hashing/blake2b.h"
#include "engine/hashing/blake3_digest.h"
#include "engine/hashing/digest_sources.h"
#include "engine/hashing/digests.h"
#include "engine/hashing/keccak.h"
#include "engine/hashing/xxh3_digest.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using Maker = test::DigestMaker;
using test::ownBlake2b;
using test::ownSha3;

std::span<const uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// 1 MiB of i mod 251: long enough for BLAKE3's SIMD paths over many chunks (up to 16 at once)
// and XXH3's long-input loop.
std::string countingBytes() {
  std::string out(1 << 20, '\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(i % 251);
  return out;
}

struct KnownAnswers {
  const char* name;
  Maker make;
  const char* values[4];  // "", "abc", a million 'a', countingBytes()
};

// From sha384sum, openssl dgst, b2sum -l N, b3sum and xxhsum -H3 / -H2 / -H1 (FIPS 180-4, FIPS 202
// and RFC 7693 give the same for the inputs they list).
const KnownAnswers kAnswers[] = {
    {"SHA-384",
     makeSha384,
     {"38b060a751ac96384cd9327eb1b1e36a21fdb71114be0743"
      "4c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b",
      "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded163"
      "1a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
      "9d0e1809716474cb086e834e310a4a1ced149e9c00f24852"
      "7972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985",
      "c0b5633796816dc370458921d148550ed3e490ca635324e1"
      "9b86a26c500577c623a37ecc5de698c222fba72e08e0ee5b"}},
    {"SHA3-256",
     makeSha3_256,
     {"a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a",
      "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532",
      "5c8875ae474a3634ba4fd55ec85bffd661f32aca75c6d699d0cdcb6c115891c1",
      "eec77e4d80484c04a505e6203c3822c67e13ce186fec1ea01e56961dcd7261ca"}},
    {"SHA3-384",
     makeSha3_384,
     {"0c63a75b845e4f7d01107d852e4c2485c51a50aaaa94fc61"
      "995e71bbee983a2ac3713831264adb47fb6bd1e058d5f004",
      "ec01498288516fc926459f58e2c6ad8df9b473cb0fc08c25"
      "96da7cf0e49be4b298d88cea927ac7f539f1edf228376d25",
      "eee9e24d78c1855337983451df97c8ad9eedf256c6334f8e"
      "948d252d5e0e76847aa0774ddb90a842190d2c558b4b8340",
      "983f8323bf3da0634bb345399a7aa99c813de91c10a3fd48"
      "6c75ce0b445bcadd429248d824922e0b3a58e62efb46af84"}},
    {"SHA3-512",
     makeSha3_512,
     {"a69f73cca23a9ac5c8b567dc185a756e97c982164fe25859e0d1dcc1475c80a6"
      "15b2123af1f5f94c11e3e9402c3ac558f500199d95b6d3e301758586281dcd26",
      "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e"
      "10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0",
      "3c3a876da14034ab60627c077bb98f7e120a2a5370212dffb3385a18d4f38859"
      "ed311d0a9d5141ce9cc5c66ee689b266a8aa18ace8282a0e0db596c90b0a7b87",
      "d4f59cf8ca6f21828cd4310889c984f2ad2fec66fb953c3999e8c00903c8cbbd"
      "5fd12a4779b775822ff8ef28bbc796af9af4a1d4ab49d43d1b2bdd9e86461371"}},
    {"BLAKE2b-512",
     makeBlake2bOf<64>,
     {"786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
      "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce",
      "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
      "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923",
      "98fb3efb7206fd19ebf69b6f312cf7b64e3b94dbe1a17107913975a793f177e1"
      "d077609d7fba363cbba00d05f7aa4e4fa8715d6428104c0a75643b0ff3fd3eaf",
      "797c6241704933d0c62cea0793db1dd5c65ffd258f8340d394d2cd26b7bf5370"
      "46ebb5914fb1fae7635ce1f379fb819abc57ad509c015bb4dba4bc981bb1c446"}},
    {"BLAKE2b-384",
     makeBlake2bOf<48>,
     {"b32811423377f52d7862286ee1a72ee540524380fda1724a"
      "6f25d7978c6fd3244a6caf0498812673c5e05ef583825100",
      "6f56a82c8e7ef526dfe182eb5212f7db9df1317e57815dbd"
      "a46083fc30f54ee6c66ba83be64b302d7cba6ce15bb556f4",
      "92650b7746765a98701ec2077c3603127c62525c8543477c"
      "8519d6cc53ac5a9f0098ed56eb7aaf03ca50bfe046e7bba3",
      "87dc7aa7b5d698e6130d807ab9a22d9b9db2d5e55ffe8ea7"
      "0d8d6239d2154a26712141f0250b00dd28a403a5e8aa00cd"}},
    {"BLAKE2b-256",
     makeBlake2bOf<32>,
     {"0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8",
      "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319",
      "0741850f36cba4259628355d1073e24ddb9ca0e1bfac36fd39ae5dc2101e23a4",
      "8a5a7a9dc3cf203ed374b0a1eea930601ad2acbfe2b4bc62cf83de4ee536528b"}},
    {"BLAKE2b-160",
     makeBlake2bOf<20>,
     {"3345524abf6bbe1809449224b5972c41790b6cf2", "384264f676f39536840523f284921cdc68b6846b",
      "9b512a5ed7d52ddeb8d8762e4b6dd880b25ea54d", "5ea23098f16c5e51d48d750d1591ed74fd1e276a"}},
    {"BLAKE2b-8", makeBlake2bOf<1>, {"2e", "6b", "ef", "e4"}},
    {"BLAKE3",
     makeBlake3,
     {"af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262",
      "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85",
      "616f575a1b58d4c9797d4217b9730ae5e6eb319d76edef6549b46f4efe31ff8b",
      "74cb441fd087764ca9c3694da742ebe30cbeb3060a17009ca81825c7a8d10343"}},
    {"XXH3",
     makeXxh3,
     {"2d06800538d394c2", "78af5f94892f3950", "b1fd6fae5285c4eb", "6e0d7ac36b8c10ff"}},
    {"XXH128",
     makeXxh128,
     {"99aa06d3014798d86001c324468d497f", "06b05ab6733a618578af5f94892f3950",
      "a545df8e384a9579b1fd6fae5285c4eb", "53738d98098cabba6e0d7ac36b8c10ff"}},
    {"XXH64",
     makeXxh64,
     {"ef46db3751d8e999", "44bc2cf5ad770999", "dc483aaa9b4fdc40", "89ac0399c4464a31"}},
};

// The engine's own SHA-3 and BLAKE2b, whatever the system has, against the same answers.
const struct {
  const char* name;  // the row of kAnswers whose values it must give
  Maker make;
} kOwn[] = {
    {"SHA3-256", ownSha3<32>},       {"SHA3-384", ownSha3<48>},
    {"SHA3-512", ownSha3<64>},       {"BLAKE2b-512", ownBlake2b<64>},
    {"BLAKE2b-384", ownBlake2b<48>}, {"BLAKE2b-256", ownBlake2b<32>},
    {"BLAKE2b-160", ownBlake2b<20>}, {"BLAKE2b-8", ownBlake2b<1>},
};

void expectKnownAnswers(const char* name, Maker make, const char* const (&values)[4]) {
  const std::string inputs[4] = {"", "abc", std::string(1000000, 'a'), countingBytes()};
  DigestProviders providers;
  for (size_t i = 0; i < std::size(inputs); ++i) {
    const std::string& data = inputs[i];
    for (size_t piece : {size_t{1}, size_t{7}, size_t{63}, size_t{65}, size_t{1000}, size_t{4097},
                         data.size() + 1}) {
      if (piece == 1 && data.size() > 1000) continue;
      EXPECT_EQ(test::digestInPieces(make, providers, data, piece), values[i])
          << name << " of input " << i << " (" << data.size() << " bytes) in pieces of " << piece;
    }
  }
}

TEST(DigestAlgorithmsTest, KnownAnswersInAnyPieces) {
  for (const KnownAnswers& row : kAnswers) expectKnownAnswers(row.name, row.make, row.values);
}

TEST(DigestAlgorithmsTest, EngineSha3AndBlake2bGiveTheKnownAnswers) {
  for (const auto& own : kOwn) {
    const KnownAnswers* row = nullptr;
    for (const KnownAnswers& r : kAnswers) {
      if (std::string_view(r.name) == own.name) row = &r;
    }
    ASSERT_NE(row, nullptr) << own.name;
    expectKnownAnswers(own.name, own.make, row->values);
  }
}

// Out-of-range lengths fall back to the default, and BLAKE3's longer output extends its hash.
TEST(DigestAlgorithmsTest, Lengths) {
  const struct {
    std::unique_ptr<Digest> digest;
    size_t length;
  } cases[] = {
      {std::make_unique<Blake2b>(0), 64},   {std::make_unique<Blake2b>(65), 64},
      {std::make_unique<Blake2b>(33), 33},  {std::make_unique<Sha3>(28), 28},
      {std::make_unique<Sha3>(20), 32},     {std::make_unique<Blake3Digest>(64), 64},
      {std::make_unique<Xxh3Digest>(7), 8}, {std::make_unique<Xxh3Digest>(128), 16},
      {std::make_unique<Xxh64Digest>(), 8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.digest->finish().size(), c.length);

  Blake3Digest longer(64);
  longer.update(bytesOf("abc"));
  EXPECT_EQ(lowerHex(longer.finish()).substr(0, 64),
            "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
  // SHA3-224 of "abc" (FIPS 202 examples).
  Sha3 sha3_224(28);
  sha3_224.update(bytesOf("abc"));
  EXPECT_EQ(lowerHex(sha3_224.finish()),
            "e642824c3f8cf24ad09234ee7d3c766fc9a3a5168d0c94ad73b46fdf");
}

// Sizes around each block: Keccak's rates 144, 136, 104 and 72, BLAKE2b's 128; then sizes at
// random, each fed in random pieces to the engine's digest and whole to the system's.
TEST(DigestAlgorithmsTest, EngineEqualsTheSystemOnManySizes) {
  const struct {
    SystemDigest system;
    Maker own;
  } pairs[] = {
      {SystemDigest::kSha3_256, ownSha3<32>},
      {SystemDigest::kSha3_384, ownSha3<48>},
      {SystemDigest::kSha3_512, ownSha3<64>},
      {SystemDigest::kBlake2b512, ownBlake2b<64>},
  };
  if (!DigestProviders::supplies(SystemDigest::kSha3_256)) {
    GTEST_SKIP() << "this system has no SHA-3 or BLAKE2b; the known answers cover the engine's";
  }
  std::vector<size_t> sizes;
  for (size_t block : {72, 104, 128, 136, 144}) {
    for (size_t k : {1, 2, 3}) {
      for (size_t n = k * block - 2; n <= k * block + 2; ++n) sizes.push_back(n);
    }
  }
  std::mt19937 random(20240607);
  for (int i = 0; i < 200; ++i) sizes.push_back(random() % 20000);
  const std::string data = test::patternBytes(20000, 5);

  DigestProviders providers;
  for (const auto& pair : pairs) {
    ASSERT_TRUE(DigestProviders::supplies(pair.system));
    for (size_t size : sizes) {
      const std::string_view input = std::string_view(data).substr(0, size);
      const std::unique_ptr<Digest> system = providers.create(pair.system);
      const std::unique_ptr<Digest> own = pair.own(providers);
      ASSERT_TRUE(system && own);
      system->update(bytesOf(input));
      for (size_t at = 0; at < size;) {
        const size_t piece = std::min<size_t>(size - at, 1 + random() % 300);
        own->update(bytesOf(input.substr(at, piece)));
        at += piece;
      }
      EXPECT_EQ(lowerHex(own->finish()), lowerHex(system->finish()))
          << "system digest " << static_cast<int>(pair.system) << " of " << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace sw
