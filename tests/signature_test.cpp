// Authenticode signatures: the PE walk and the certificate table over made-up images, the
// streaming digest in any piece sizes, and real signed files: made at test time by
// tests/make_signature_fixtures.sh (osslsigncode, openssl) and taken from Debian packages,
// judged through OpenSSL on POSIX and through CryptoAPI and WinVerifyTrust under Windows.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/hashing/file_hash.h"
#include "engine/report/signature_lines.h"
#include "engine/signatures/authenticode_digest.h"
#include "engine/signatures/pe_layout.h"
#include "engine/signatures/signature_facts.h"
#include "platform/code_page.h"
#include "tests/pe_fixture.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// --- The PE walk ---------------------------------------------------------------------------

// The offsets of an image that test::buildPe made, with its certificate directory set.
struct MadeImage {
  test::PeImage image;
  uint64_t checksum, entry;
};
MadeImage imageWithTable(test::PeKind kind, uint32_t offset, uint32_t size) {
  MadeImage m{test::buildPe(test::VersionDesc{}, kind), 0, 0};
  m.checksum = m.image.optionalHeader + 64;
  // Directory 2 (resources) is where buildPe says; directory 4 is two entries further.
  m.entry = m.image.resourceDirectoryField + 16;
  test::put32(m.image.bytes, m.entry, offset);
  test::put32(m.image.bytes, m.entry + 4, size);
  return m;
}

TEST(PeLayoutTest, FindsTheLeftOutPartsOfBothKinds) {
  for (test::PeKind kind : {test::PeKind::kPe32, test::PeKind::kPe32Plus}) {
    SCOPED_TRACE(kind == test::PeKind::kPe32 ? "PE32" : "PE32+");
    MadeImage m = imageWithTable(kind, 0, 0);
    const uint32_t end = static_cast<uint32_t>(m.image.bytes.size());
    m.image.bytes.resize(end + 24);
    test::put32(m.image.bytes, m.entry, end);
    test::put32(m.image.bytes, m.entry + 4, 24);
    const std::optional<PeLayout> layout = readPeLayout(m.image.bytes);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->checksumField, m.checksum);
    EXPECT_EQ(layout->certificateEntry, m.entry);
    EXPECT_EQ(layout->tableOffset, end);
    EXPECT_EQ(layout->tableSize, 24u);
    EXPECT_TRUE(layout->hasTable());

    // A table that does not lie inside the file, or over the headers, is damaged.
    const std::pair<uint32_t, uint32_t> damaged[] = {
        {end, 25}, {end + 8, 24}, {0xFFFFFFF0u, 0x20}, {16, 24}, {end, kMaxCertificateTable + 1}};
    for (const auto& [offset, size] : damaged) {
      test::put32(m.image.bytes, m.entry, offset);
      test::put32(m.image.bytes, m.entry + 4, size);
      const std::optional<PeLayout> d = readPeLayout(m.image.bytes);
      ASSERT_TRUE(d);
      EXPECT_TRUE(d->tableDamaged) << offset << " " << size;
      EXPECT_FALSE(d->hasTable());
    }
  }
}

TEST(PeLayoutTest, WhatIsNotAPeImage) {
  const MadeImage good = imageWithTable(test::PeKind::kPe32, 0, 0);
  ASSERT_TRUE(readPeLayout(good.image.bytes));
  EXPECT_FALSE(readPeLayout(good.image.bytes)->hasTable());
  const struct {
    const char* name;
    size_t offset;
    uint32_t value;
    int width;
  } cases[] = {
      {"no MZ", 0, 0x5A4E, 2},
      {"no PE signature", good.image.peHeader, 0x00004551, 4},
      {"e_lfanew past the file", 0x3C, 0x7FFFFFF0, 4},
      {"unknown magic", good.image.optionalHeader, 0x0107, 2},
      {"four directories", good.image.optionalHeader + 92, 4, 4},
      {"optional header too short", good.image.fileHeader + 16, 96, 2},
  };
  for (const auto& c : cases) {
    Bytes bytes = good.image.bytes;
    if (c.width == 2) {
      test::put16(bytes, c.offset, static_cast<uint16_t>(c.value));
    } else {
      test::put32(bytes, c.offset, c.value);
    }
    EXPECT_FALSE(readPeLayout(bytes)) << c.name;
  }
  EXPECT_FALSE(readPeLayout(std::span<const uint8_t>()));
}

// A WIN_CERTIFICATE of length bytes (its header included; 0xAB after it), padded to padTo.
Bytes entry(uint32_t length, uint16_t type, size_t padTo) {
  Bytes b(std::max<size_t>({length, 8, padTo}), 0);
  std::fill(b.begin() + 8, b.begin() + std::max<size_t>(length, 8), 0xAB);
  test::put32(b, 0, length);
  test::put16(b, 4, 0x0200);
  test::put16(b, 6, type);
  return b;
}

TEST(CertificateTableTest, EntriesOnEightByteBoundaries) {
  Bytes table = entry(13, 2, 16);
  const Bytes second = entry(11, 1, 11);  // the last one without its padding
  table.insert(table.end(), second.begin(), second.end());
  const CertificateTable t = walkCertificateTable(table);
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_FALSE(t.damaged);
  EXPECT_EQ(t.entries[0].type, kCertTypePkcsSignedData);
  EXPECT_EQ(t.entries[0].revision, 0x0200);
  EXPECT_EQ(t.entries[0].content.size(), 5u);
  EXPECT_EQ(t.entries[0].content.data(), table.data() + 8);
  EXPECT_EQ(t.entries[1].type, 1);
  EXPECT_EQ(t.entries[1].content.size(), 3u);

  // An entry shorter than its header or longer than the table ends the walk as damaged.
  for (uint32_t length : {0u, 7u, 33u, 0xFFFFFFFFu}) {
    Bytes bad = entry(16, 2, 16);
    Bytes last = entry(8, 2, 16);
    test::put32(last, 0, length);
    bad.insert(bad.end(), last.begin(), last.end());
    const CertificateTable d = walkCertificateTable(bad);
    EXPECT_TRUE(d.damaged) << length;
    EXPECT_EQ(d.entries.size(), 1u) << length;
  }
}

// --- The streaming digest ------------------------------------------------------------------

TEST(AuthenticodeDigestTest, LeavesOutTheThreePartsWhateverThePieces) {
  MadeImage m = imageWithTable(test::PeKind::kPe32Plus, 0, 0);
  Bytes& bytes = m.image.bytes;
  const uint32_t tableAt = static_cast<uint32_t>(bytes.size()) + 40;  // data after the sections
  const std::string pattern = test::patternBytes(40 + 32 + 9, 3);
  bytes.insert(bytes.end(), pattern.begin(), pattern.end());  // 9 bytes after the table
  test::put32(bytes, m.entry, tableAt);
  test::put32(bytes, m.entry + 4, 32);
  const PeLayout layout = *readPeLayout(bytes);

  std::string expected;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool leftOut = (i >= m.checksum && i < m.checksum + 4) ||
                         (i >= m.entry && i < m.entry + 8) || (i >= tableAt && i < tableAt + 32);
    if (!leftOut) expected += static_cast<char>(bytes[i]);
  }
  DigestProviders providers;
  const SystemDigest algorithms[] = {SystemDigest::kSha256, SystemDigest::kSha1};
  for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, size_t{64}, size_t{4096}, bytes.size()}) {
    SCOPED_TRACE(piece);
    AuthenticodeDigest d(layout, algorithms, providers);
    for (size_t at = 0; at < bytes.size(); at += piece) {
      d.update(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    }
    const auto values = d.finish();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(lowerHex(values[0].second), test::digestText(DigestAlgorithm::kSha256, expected));
    EXPECT_EQ(lowerHex(values[1].second), test::digestText(DigestAlgorithm::kSha1, expected));
  }
}

// --- Real signed files ---------------------------------------------------------------------

// The folder that the fixture script filled, beside bin/.
std::string fixtureFolder() {
  std::string bin = test::siblingProgram("x");
  const char sep = kWindows ? '\\' : '/';
  bin = bin.substr(0, bin.rfind(sep));
  return bin.substr(0, bin.rfind(sep) + 1) + "signatures" + sep;
}

std::string fixture(const std::string& name) {
  return fixtureFolder() + name;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

// Skips the test when the fixture script could not make what it needs, with the script's
// reason; fails when the folder is missing altogether.
#define SKIP_UNLESS_MADE(key)                                                                \
  do {                                                                                       \
    ASSERT_TRUE(std::ifstream(fixture("unsigned.exe")) || std::ifstream(fixture("skipped"))) \
        << "run the signature_fixtures test first: " << fixtureFolder();                     \
    std::istringstream skipped(fileText(fixture("skipped")));                                \
    for (std::string line; std::getline(skipped, line);) {                                   \
      if (line.starts_with(key ":") || line.starts_with("all:")) GTEST_SKIP() << line;       \
    }                                                                                        \
  } while (0)

std::vector<SignatureFacts> judge(const std::string& name, const std::string& roots = "") {
  HashResources resources;
  DigestSet set{DigestAlgorithm::kMd5};
  set.addSignatures();
  const Text path = fixture(name);
  const std::optional<FileHash> hash = hashFile(path, set, StopMark(), FileProgress(), resources);
  if (!hash || hash->readError != 0 || !hash->authenticode) return {};
  const SignatureTrust trust{roots.empty() ? Text() : Text(fixture(roots))};
  return judgeSignatures(*hash->authenticode, trust, systemVerdict(NamedPath{path, {}}));
}

// The verdict of an intact signature by the test's own root: OpenSSL checks the chain only
// against the roots given; WinVerifyTrust under Wine calls a SHA-256 chain to an unknown root
// valid (see the notes on Wine), a SHA-1 one untrusted, as Windows calls both. WinVerifyTrust
// speaks of the first signature only: a nested one's chain is the system's chain engine's,
// which does not trust the test's root.
bool intactVerdict(SignatureVerdict v, bool nested = false) {
  if (!kWindows) return v == SignatureVerdict::kValid;
  if (nested) return v == SignatureVerdict::kUntrusted;
  return v == SignatureVerdict::kValid || v == SignatureVerdict::kUntrusted;
}

// Certificates are anyone's to make: a signer's name with line breaks and a terminal sequence
// must not add a line to the report nor reach the terminal raw.
TEST(SignatureLinesTest, NamesFromCertificatesCannotAddLines) {
  SignatureFacts forged;
  forged.verdict = SignatureVerdict::kInvalid;
  forged.signer = "恶意\r\nMD5：00000000000000000000000000000000\x1b]0;title\x07";
  forged.issuer = "发行者\x7f";
  forged.algorithm = "SHA256";
  const std::string utf8 = signatureLinesUtf8({forged});
  EXPECT_EQ(utf8,
            "数字签名：签名无效 （恶意\\x0D\\x0AMD5：00000000000000000000000000000000\\x1B]0;"
            "title\\x07，颁发者：发行者\\x7F，SHA256）\r\n");
  EXPECT_EQ(toUtf8(signatureLines({forged})), utf8);
}

TEST(SignedFileTest, MadeFixtures) {
  SKIP_UNLESS_MADE("made");
  const std::string signer = "测试签名者", issuer = "Sumwarden Test Root";
  struct Case {
    const char* file;
    std::vector<std::string> algorithms;  // one per signature
    bool changed;
  };
  const Case cases[] = {
      {"sha256.exe", {"SHA256"}, false},           {"sha1.exe", {"SHA1"}, false},
      {"sha384.exe", {"SHA384"}, false},           {"nested.exe", {"SHA256", "SHA1"}, false},
      {"changed-checksum.exe", {"SHA256"}, false}, {"changed-inside.exe", {"SHA256"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<SignatureFacts> facts = judge(c.file, "root.pem");
    ASSERT_EQ(facts.size(), c.algorithms.size());
    for (size_t i = 0; i < facts.size(); ++i) {
      EXPECT_EQ(facts[i].algorithm, c.algorithms[i]);
      EXPECT_EQ(facts[i].signer, signer);
      EXPECT_EQ(facts[i].issuer, issuer);
      EXPECT_TRUE(facts[i].signingTime.has_value());
      EXPECT_FALSE(facts[i].timestamped);
      if (c.changed) {
        EXPECT_EQ(facts[i].verdict, SignatureVerdict::kModified);
      } else {
        EXPECT_TRUE(intactVerdict(facts[i].verdict, i > 0)) << static_cast<int>(facts[i].verdict);
      }
    }
  }
  const std::vector<SignatureFacts> unsignedFacts = judge("unsigned.exe");
  ASSERT_EQ(unsignedFacts.size(), 1u);
  EXPECT_EQ(unsignedFacts[0].verdict, SignatureVerdict::kUnsigned);
}

TEST(SignedFileTest, ChainOnlyAgainstTheRootsGiven) {
  if (kWindows) GTEST_SKIP() << "Windows trusts its own roots (WinVerifyTrust)";
  SKIP_UNLESS_MADE("made");
  const std::pair<const char*, SignatureVerdict> cases[] = {
      {"", SignatureVerdict::kChainNotChecked},
      {"other-root.pem", SignatureVerdict::kUntrusted},
      {"root.pem", SignatureVerdict::kValid},
  };
  for (const auto& [roots, verdict] : cases) {
    const std::vector<SignatureFacts> facts = judge("nested.exe", roots);
    ASSERT_EQ(facts.size(), 2u) << roots;
    EXPECT_EQ(facts[0].verdict, verdict) << roots;
    EXPECT_EQ(facts[1].verdict, verdict) << roots;
  }
}

// The UTC time as the platform's local time, whole seconds, for comparing with signingTime.
DateTimeValue utcToLocal(int y, int mo, int d, int h, int mi, int s) {
  std::tm t = test::calendarTime(y, mo, d, h, mi, s);
#ifdef _WIN32
  // The system's own conversion, as the program's: the C library's localtime does not read a TZ
  // such as "Europe/Berlin" and would give UTC.
  const time_t seconds = _mkgmtime(&t);
  const uint64_t ticks = (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull;
  const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  FILETIME localFile{};
  SYSTEMTIME st{};
  FileTimeToLocalFileTime(&utc, &localFile);
  FileTimeToSystemTime(&localFile, &st);
  return makeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
#else
  const time_t seconds = timegm(&t);
  std::tm local{};
  localtime_r(&seconds, &local);
  return makeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
#endif
}

TEST(SignedFileTest, Rfc3161Timestamp) {
  SKIP_UNLESS_MADE("timestamped");
  const std::vector<SignatureFacts> facts = judge("timestamped.exe", "root.pem");
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_TRUE(intactVerdict(facts[0].verdict));
  EXPECT_TRUE(facts[0].timestamped);
  ASSERT_TRUE(facts[0].signingTime);
  EXPECT_EQ(*facts[0].signingTime, utcToLocal(2023, 11, 14, 22, 13, 20));  // -TSA-time 1700000000
}

TEST(SignedFileTest, DebianPackages) {
  SKIP_UNLESS_MADE("debian");
  // grub: what osslsigncode verify says of its signer and signing time ("May  4 04:18:39 2026
  // GMT"), which the signer wrote itself: it has no timestamp.
  const std::vector<SignatureFacts> grub = judge("grub.efi");
  ASSERT_EQ(grub.size(), 1u);
  EXPECT_EQ(grub[0].signer, fileText(fixture("grub.signer")));
  EXPECT_EQ(grub[0].algorithm, "SHA256");
  EXPECT_NE(grub[0].verdict, SignatureVerdict::kModified);
  EXPECT_NE(grub[0].verdict, SignatureVerdict::kInvalid);
  EXPECT_FALSE(grub[0].timestamped);
  ASSERT_TRUE(grub[0].signingTime);
  static const std::map<std::string, int> kMonths = {
      {"Jan", 1}, {"Feb", 2}, {"Mar", 3}, {"Apr", 4},  {"May", 5},  {"Jun", 6},
      {"Jul", 7}, {"Aug", 8}, {"Sep", 9}, {"Oct", 10}, {"Nov", 11}, {"Dec", 12}};
  std::istringstream when(fileText(fixture("grub.time")));
  std::string month, clock;
  int day = 0, year = 0, h = 0, m = 0, s = 0;
  when >> month >> day >> clock >> year;
  ASSERT_EQ(std::sscanf(clock.c_str(), "%d:%d:%d", &h, &m, &s), 3);
  EXPECT_EQ(*grub[0].signingTime, utcToLocal(year, kMonths.at(month), day, h, m, s));

  // shim: two certificate entries, each signed by one of the certificates it carries.
  const std::vector<SignatureFacts> shim = judge("shim.efi");
  ASSERT_EQ(std::to_string(shim.size()), fileText(fixture("shim.entries")));
  for (size_t i = 0; i < shim.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string subjects = fileText(fixture("shim" + std::to_string(i) + ".subjects"));
    EXPECT_FALSE(shim[i].signer.empty());
    EXPECT_NE(subjects.find(shim[i].signer + "\n"), std::string::npos) << subjects;
    EXPECT_EQ(shim[i].algorithm, "SHA256");
    EXPECT_NE(shim[i].verdict, SignatureVerdict::kModified);
    EXPECT_NE(shim[i].verdict, SignatureVerdict::kInvalid);
  }
  EXPECT_NE(shim[0].signer, shim[1].signer);
}

// The console's lines: after the digest lines, only with --signature, only for a PE image.
TEST(SignedFileTest, ConsoleLines) {
  SKIP_UNLESS_MADE("made");
  test::TempDir dir;
  const Text text = dir.write("notes.txt", "MZ but not a program");
  const std::string cli = test::siblingProgram("sumwarden-cli");
  const std::vector<std::string> options = {"--no-version", "--no-time", "--no-md5", "--no-sha1"};
  std::vector<std::string> args = options;
  args.insert(args.end(),
              {"--signature", fixture("timestamped.exe"), text, fixture("unsigned.exe")});
  if (!kWindows) args.insert(args.begin(), "--signature-roots=" + fixture("root.pem"));
  const test::CommandResult r = test::runCommand(cli, args);
  EXPECT_EQ(r.exitCode, 0);
  const size_t at = r.out.find(fromUtf8("数字签名："));
  ASSERT_NE(at, std::string::npos) << r.out;
  const size_t crc = r.out.rfind("CRC32", at);
  ASSERT_NE(crc, std::string::npos);
  const std::string block = r.out.substr(crc, r.out.find("\r\n\r\n", at) - crc);
  const std::string time = fromUtf8("签名时间：");
  EXPECT_NE(block.find(fromUtf8("（测试签名者，颁发者：Sumwarden Test Root，SHA256）\r\n")),
            std::string::npos)
      << block;
  EXPECT_NE(block.find(time), std::string::npos) << block;
  EXPECT_EQ(r.out.find(fromUtf8("自述")), std::string::npos);  // the timestamp's time
  if (!kWindows) {
    EXPECT_NE(block.find(fromUtf8("\r\n数字签名：有效 （")), std::string::npos) << block;
  }
  // The text file has no line; the unsigned image says so.
  const size_t textBlock = r.out.find(fromUtf8("文件名：notes.txt"));
  const size_t lastBlock = r.out.find(fromUtf8("文件名：unsigned.exe"));
  ASSERT_NE(textBlock, std::string::npos);
  ASSERT_NE(lastBlock, std::string::npos);
  EXPECT_EQ(r.out.substr(textBlock, lastBlock - textBlock).find(fromUtf8("数字签名")),
            std::string::npos);
  EXPECT_NE(r.out.find(fromUtf8("数字签名：无签名\r\n"), lastBlock), std::string::npos);

  // Without the option the report is what it always was.
  std::vector<std::string> plain = options;
  plain.push_back(fixture("timestamped.exe"));
  EXPECT_EQ(test::runCommand(cli, plain).out.find(fromUtf8("数字签名")), std::string::npos);
}

}  // namespace
}  // namespace sw
