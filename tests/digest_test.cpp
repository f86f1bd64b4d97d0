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

// Views the string's characters as bytes without copying; the span is valid only as long as the
// string it came from.
std::span<const uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The value as lower-case hex, fed in pieces of the given size ("(not set up)" when the digest
// cannot be had).
std::string digestOf(const DigestRow& row, DigestProviders& providers, std::string_view data,
                     size_t piece) {
  // Makes a fresh digest on each call, so every piece size starts from a clean state.
  const std::unique_ptr<Digest> digest = row.create(providers);
  // Returning a marker text instead of stopping lets the caller's EXPECT_EQ report the unavailable
  // row by name next to its expected hex.
  if (!digest) return "(not set up)";
  // substr clamps the last piece to what is left, so a piece of data.size() + 1 feeds the whole
  // input in one update, and empty data reaches finish with no update at all.
  for (size_t at = 0; at < data.size(); at += piece) {
    digest->update(bytesOf(data.substr(at, piece)));
  }
  const Bytes value = digest->finish();
  // Checks each finished value against the row's declared length before turning it into hex.
  EXPECT_EQ(value.size(), row.length) << row.name;
  return lowerHex(value);
}

TEST(DigestTest, KnownAnswersInAnyPieces) {
  const std::string million(1000000, 'a');
  const struct {
    std::string data;
    // The columns are read by static_cast<size_t>(row.algorithm), so they must follow
    // DigestAlgorithm's order; a new algorithm needs a new column in each case, at its enum
    // position.
    const char* values[kDigestAlgorithmCount];  // in the order of DigestAlgorithm
  } cases[] = {
      {"",
       {"d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "00000000",
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
        "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e",
        "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da"
        "274edebfe76f65fbd51ad2f14898b95b",
        "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a",
        "0c63a75b845e4f7d01107d852e4c2485c51a50aaaa94fc61995e71bbee983a2a"
        "c3713831264adb47fb6bd1e058d5f004",
        "a69f73cca23a9ac5c8b567dc185a756e97c982164fe25859e0d1dcc1475c80a6"
        "15b2123af1f5f94c11e3e9402c3ac558f500199d95b6d3e301758586281dcd26",
        "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
        "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce",
        "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262", "2d06800538d394c2",
        "99aa06d3014798d86001c324468d497f", "ef46db3751d8e999",
        "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"}},
      {"abc",
       {"900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d", "352441c2",
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
        "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
        "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
        "8086072ba1e7cc2358baeca134c825a7",
        "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532",
        "ec01498288516fc926459f58e2c6ad8df9b473cb0fc08c2596da7cf0e49be4b2"
        "98d88cea927ac7f539f1edf228376d25",
        "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e"
        "10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0",
        "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
        "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923",
        "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85", "78af5f94892f3950",
        "06b05ab6733a618578af5f94892f3950", "44bc2cf5ad770999",
        "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"}},
      {"123456789",
       {"25f9e794323b453885f5181f1b624d0b", "f7c3bc1d808e04732adf679965ccc34ca7ae3441", "cbf43926",
        "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225",
        "d9e6762dd1c8eaf6d61b3c6192fc408d4d6d5f1176d0c29169bc24e71c3f274a"
        "d27fcd5811b313d681f7e55ec02d73d499c95455b6b5bb503acf574fba8ffe85",
        "eb455d56d2c1a69de64e832011f3393d45f3fa31d6842f21af92d2fe469c499d"
        "a5e3179847334a18479c8d1dedea1be3",
        "87cd084d190e436f147322b90e7384f6a8e0676c99d21ef519ea718e51d45f9c",
        "8b90ede4d095409f1a12492c2520599683a9478dc70b7566d23b3e41ece8538c"
        "6cde92382a5e38786490375c54672abf",
        "e1e44d20556e97a180b6dd3ed7ae5c465cafd553fa8747dca038fb95635b77a3"
        "7318f7ddf7aec1f6c3c14bb160ba2497007decf38dd361cab199e3b8c8fe1f5c",
        "f5ab8bafa6f2f72b431188ac38ae2de7bb618fb3d38b6cbf639defcdd5e10a86"
        "b22fccff571da37e42b23b80b657ee4d936478f582280a87d6dbb1da73f5c47d",
        "b7d65b48420d1033cb2595293263b6f72eabee20d55e699d0df1973b3c9deed1", "72dcb18b67a17dff",
        "33119477ede5dcd5e9716427681d5860", "8cb841db40e6ae83",
        "16e0bf1f85594a11e75030981c0b670370b3ad83a43f49ae58a2fd6f6513cde9"}},
      {million,
       {"7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f", "dc25bfbc",
        "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
        "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
        "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b",
        "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b"
        "07b8b3dc38ecc4ebae97ddd87f3d8985",
        "5c8875ae474a3634ba4fd55ec85bffd661f32aca75c6d699d0cdcb6c115891c1",
        "eee9e24d78c1855337983451df97c8ad9eedf256c6334f8e948d252d5e0e7684"
        "7aa0774ddb90a842190d2c558b4b8340",
        "3c3a876da14034ab60627c077bb98f7e120a2a5370212dffb3385a18d4f38859"
        "ed311d0a9d5141ce9cc5c66ee689b266a8aa18ace8282a0e0db596c90b0a7b87",
        "98fb3efb7206fd19ebf69b6f312cf7b64e3b94dbe1a17107913975a793f177e1"
        "d077609d7fba363cbba00d05f7aa4e4fa8715d6428104c0a75643b0ff3fd3eaf",
        "616f575a1b58d4c9797d4217b9730ae5e6eb319d76edef6549b46f4efe31ff8b", "b1fd6fae5285c4eb",
        "a545df8e384a9579b1fd6fae5285c4eb", "dc483aaa9b4fdc40",
        "0741850f36cba4259628355d1073e24ddb9ca0e1bfac36fd39ae5dc2101e23a4"}},
  };
  // One set of providers serves every row and piece size, since digestOf creates each digest from
  // it.
  DigestProviders providers;
  for (const DigestRow& row : digestRows()) {
    for (const auto& c : cases) {
      // The CRC-32 column holds 00000000 for the empty input because digestOf uses lowerHex, which
      // keeps every leading zero, unlike the report text checked in TextForms.
      const std::string& want = c.values[static_cast<size_t>(row.algorithm)];
      for (size_t piece :
           {size_t{1}, size_t{3}, size_t{64}, size_t{65}, size_t{4096}, c.data.size() + 1}) {
        // Only the million-byte input is longer than 1000, so byte-by-byte feeding is limited to
        // the three short inputs.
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
  // Each byte becomes exactly two lower-case digits, including the leading zero of 0x0A and both
  // zeros of 0x00.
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
  // The CRC-32 cases show dropped leading zeros: "62" has CRC 0x0012D20A and prints as 12D20A, and
  // the empty input's 0 prints as a single 0.
  for (const auto& c : cases) {
    EXPECT_EQ(test::digestText(c.algorithm, c.data), c.text) << digestRow(c.algorithm).name;
  }
  // An empty Bytes value, as when the system gave no value, must print as empty text for every
  // row.
  for (const DigestRow& row : digestRows()) EXPECT_EQ(row.text({}), "") << row.name;
}

// One set of providers serves several digests of one algorithm side by side, and digests of
// different algorithms on two threads at once, as the hashing pass feeds them.
TEST(DigestTest, OneSetOfProvidersServesSeveralDigests) {
  DigestProviders providers;
  for (const DigestRow& row : digestRows()) {
    // Two digests of one row are live at once from the same providers; a gets "ab" then "c" and b
    // gets "abc", so equal results show that they keep separate state and that the split point
    // does not matter.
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
  // Pairs each row with the next, so every row except the first and last runs once on each thread;
  // the i + 1 < rows.size() bound stops before the last row, which has no partner.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const std::unique_ptr<Digest> one = rows[i].create(providers);
    const std::unique_ptr<Digest> two = rows[i + 1].create(providers);
    ASSERT_TRUE(one && two) << rows[i].name;
    // The thread captures by reference, and join comes before either finish, so both digests are
    // fully fed before they are read.
    std::thread other([&] { feed(*two); });
    feed(*one);
    other.join();
    // The reference value is a fresh digest of the same row, fed the whole 3 MiB in one update on
    // this thread.
    EXPECT_EQ(lowerHex(one->finish()), digestOf(rows[i], providers, data, data.size()))
        << rows[i].name;
    EXPECT_EQ(lowerHex(two->finish()), digestOf(rows[i + 1], providers, data, data.size()))
        << rows[i + 1].name;
  }
}

}  // namespace
}  // namespace sw
