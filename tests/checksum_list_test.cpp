#include "engine/lists/checksum_list.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace sw {
namespace {

using std::string_literals::operator""s;
using Kind = LineKind;
constexpr DigestAlgorithm kMd5 = DigestAlgorithm::kMd5, kSha1 = DigestAlgorithm::kSha1,
                          kCrc = DigestAlgorithm::kCrc32, kSha256 = DigestAlgorithm::kSha256,
                          kSha512 = DigestAlgorithm::kSha512, kSha384 = DigestAlgorithm::kSha384,
                          kSha3_256 = DigestAlgorithm::kSha3_256,
                          kBlake2b = DigestAlgorithm::kBlake2b,
                          kBlake2bOther = DigestAlgorithm::kBlake2bOther,
                          kBlake3 = DigestAlgorithm::kBlake3, kXxh3 = DigestAlgorithm::kXxh3,
                          kXxh128 = DigestAlgorithm::kXxh128, kXxh64 = DigestAlgorithm::kXxh64;

// Digests of "abc".
const std::string kMd5Abc = "900150983cd24fb0d6963f7d28e17f72";
const std::string kSha1Abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
const std::string kSha256Abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kSha512Abc =
    "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
    "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
const std::string kCrcAbc = "352441c2";
const std::string kSha384Abc =
    "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825"
    "a7";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Expected {
  Expected(Kind k) : kind(k) {}
  Expected(Kind k, DigestAlgorithm a, std::string d, Text n, Text w = "")
      : kind(k), algorithm(a), digest(std::move(d)), name(std::move(n)), written(std::move(w)) {}
  Kind kind;
  DigestAlgorithm algorithm = kMd5;
  std::string digest;  // lower-case hex of the bytes
  Text name;
  Text written;  // when it differs from the name
};

void expectLine(const std::string& line, const LineRules& rules, const Expected& want) {
  SCOPED_TRACE(testing::PrintToString(line));
  ChecksumEntry entry;
  ASSERT_EQ(parseChecksumLine(line, rules, &entry), want.kind);
  if (want.kind != Kind::kEntry) return;
  EXPECT_EQ(entry.algorithm, want.algorithm);
  EXPECT_EQ(lowerHex(entry.digest), want.digest);
  EXPECT_EQ(entry.name, want.name);
  EXPECT_EQ(entry.written, want.written.empty() ? want.name : want.written);
}

TEST(ChecksumLineTest, EachFormAndEscape) {
  const struct {
    std::string line;
    Expected want;
  } cases[] = {
      // md5sum style: text and binary marks, the algorithm from the length, hex of either case.
      {kMd5Abc + "  a b.txt", {Kind::kEntry, kMd5, kMd5Abc, "a b.txt"}},
      {upper(kMd5Abc) + " *a b.txt", {Kind::kEntry, kMd5, kMd5Abc, "a b.txt"}},
      {kSha1Abc + "  x", {Kind::kEntry, kSha1, kSha1Abc, "x"}},
      {kSha256Abc + "  x", {Kind::kEntry, kSha256, kSha256Abc, "x"}},
      {kSha512Abc + " *x", {Kind::kEntry, kSha512, kSha512Abc, "x"}},
      {kCrcAbc + "  x", {Kind::kEntry, kCrc, kCrcAbc, "x"}},
      {"  \t" + kMd5Abc + "  x", {Kind::kEntry, kMd5, kMd5Abc, "x"}},  // leading blanks
      {kMd5Abc + "   two  spaces ", {Kind::kEntry, kMd5, kMd5Abc, " two  spaces "}},
      {kMd5Abc + "  " + "\xE4\xB8\xAD.txt", {Kind::kEntry, kMd5, kMd5Abc, "\xE4\xB8\xAD.txt"}},
      // Without the leading "\" a backslash is a character of the name (Windows folders).
      {kMd5Abc + "  sub\\a\\nb", {Kind::kEntry, kMd5, kMd5Abc, "sub\\a\\nb"}},
      // coreutils' escaped lines.
      {"\\" + kMd5Abc + "  back\\\\slash",
       {Kind::kEntry, kMd5, kMd5Abc, "back\\slash", "back\\\\slash"}},
      {"\\" + kMd5Abc + " *new\\nline", {Kind::kEntry, kMd5, kMd5Abc, "new\nline", "new\\nline"}},
      {"\\" + kSha1Abc + "  cr\\rx", {Kind::kEntry, kSha1, kSha1Abc, "cr\rx", "cr\\rx"}},
      {"\\" + kMd5Abc + "  a\\tb", {Kind::kOther}},  // no such escape
      {"\\" + kMd5Abc + "  ab\\", {Kind::kOther}},

      // BSD tags, with rhash's padding, coreutils' escapes, other spellings of the tag.
      {"MD5 (a b.txt) = " + kMd5Abc, {Kind::kEntry, kMd5, kMd5Abc, "a b.txt"}},
      {"SHA1  (a b.txt) = " + kSha1Abc, {Kind::kEntry, kSha1, kSha1Abc, "a b.txt"}},
      {"MD5   (x) = " + upper(kMd5Abc), {Kind::kEntry, kMd5, kMd5Abc, "x"}},
      {"SHA256 (x) = " + kSha256Abc, {Kind::kEntry, kSha256, kSha256Abc, "x"}},
      {"SHA-256 (x) = " + kSha256Abc, {Kind::kEntry, kSha256, kSha256Abc, "x"}},
      {"sha512 (x) = " + kSha512Abc, {Kind::kEntry, kSha512, kSha512Abc, "x"}},
      {"CRC32 (x) = " + upper(kCrcAbc), {Kind::kEntry, kCrc, kCrcAbc, "x"}},
      // OpenSSL's form: no blank before "(" nor before "=".
      {"MD5(a b.txt)= " + kMd5Abc, {Kind::kEntry, kMd5, kMd5Abc, "a b.txt"}},
      {"SHA2-256(x)= " + kSha256Abc, {Kind::kEntry, kSha256, kSha256Abc, "x"}},
      {"SHA2-512(x)= " + kSha512Abc, {Kind::kEntry, kSha512, kSha512Abc, "x"}},
      // A CRC-32 is a number: the report writes it without leading zeros.
      {"CRC32 (x) = 12D20A", {Kind::kEntry, kCrc, "0012d20a", "x"}},
      {"\\SHA256 (back\\\\slash) = " + kSha256Abc,
       {Kind::kEntry, kSha256, kSha256Abc, "back\\slash", "back\\\\slash"}},
      {"MD5 (a) = (b) = " + kMd5Abc, {Kind::kEntry, kMd5, kMd5Abc, "a) = (b"}},
      {"MD5 (name with spaces (1)) = " + kMd5Abc,
       {Kind::kEntry, kMd5, kMd5Abc, "name with spaces (1)"}},
      // The newer algorithms' tags, as OpenSSL, cksum, rhash and xxhsum write them.
      {"SHA3-256(x)= " + kSha256Abc, {Kind::kEntry, kSha3_256, kSha256Abc, "x"}},
      {"SHA384 (x) = " + kSha384Abc, {Kind::kEntry, kSha384, kSha384Abc, "x"}},
      {"BLAKE2B-512(x)= " + kSha512Abc, {Kind::kEntry, kBlake2b, kSha512Abc, "x"}},
      {"BLAKE2b (x) = " + kSha512Abc, {Kind::kEntry, kBlake2b, kSha512Abc, "x"}},
      {"\\BLAKE2b-256 (a\\nb) = " + kSha256Abc,
       {Kind::kEntry, kBlake2bOther, kSha256Abc, "a\nb", "a\\nb"}},
      {"BLAKE2b-8 (x) = ab", {Kind::kEntry, kBlake2bOther, "ab", "x"}},
      {"BLAKE3 (x) = " + kSha256Abc, {Kind::kEntry, kBlake3, kSha256Abc, "x"}},
      {"XXH3 (a b.txt) = 78af5f94892f3950", {Kind::kEntry, kXxh3, "78af5f94892f3950", "a b.txt"}},
      {"XXH128 (x) = " + kMd5Abc, {Kind::kEntry, kXxh128, kMd5Abc, "x"}},
      {"XXH64 (x) = 44bc2cf5ad770999", {Kind::kEntry, kXxh64, "44bc2cf5ad770999", "x"}},
      // Tags of algorithms not here are checksum lines the program cannot check, even where the
      // digits would fit another form.
      {"MD4 (x) = " + kMd5Abc, {Kind::kUnsupported}},
      {"CRC32C (x) = 364b3fb7", {Kind::kUnsupported}},
      {"SM3(x)= " + kSha256Abc, {Kind::kUnsupported}},
      {"XXH32 (x) = 32d153ff", {Kind::kUnsupported}},
      {"BLAKE2b-260 (x) = " + kSha256Abc, {Kind::kUnsupported}},  // no multiple of 8
      {"BLAKE2b-520 (x) = " + kSha256Abc, {Kind::kUnsupported}},  // longer than BLAKE2b's
      {"Version (beta) = 2", {Kind::kOther}},
      {"SHA1 (x) = " + kMd5Abc, {Kind::kOther}},  // the wrong length for its tag
      {"BLAKE2b-256 (x) = " + kMd5Abc, {Kind::kOther}},
      {"CRC32 (x) = 123456789", {Kind::kOther}},
      {"MD5 () = " + kMd5Abc, {Kind::kOther}},
      {"MD5 (x) =" + kMd5Abc, {Kind::kOther}},
      {kMd5Abc + "  (draft) = cafe", {Kind::kEntry, kMd5, kMd5Abc, "(draft) = cafe"}},

      // SFV: the CRC as the last field, names with spaces, tabs and padding.
      {"a b.txt 352441C2", {Kind::kEntry, kCrc, kCrcAbc, "a b.txt"}},
      {"a b.txt\t352441c2", {Kind::kEntry, kCrc, kCrcAbc, "a b.txt"}},
      {"padded     352441C2   ", {Kind::kEntry, kCrc, kCrcAbc, "padded"}},
      {"sub\\dir\\x 352441C2", {Kind::kEntry, kCrc, kCrcAbc, "sub\\dir\\x"}},
      {"x 352441C", {Kind::kOther}},
      {"x 352441C2A", {Kind::kOther}},
      // Both the md5sum style and SFV fit: the md5sum style, unless SFV is preferred.
      {"0badcafe  1234abcd", {Kind::kEntry, kCrc, "0badcafe", "1234abcd"}},

      // Passed over silently.
      {"", {Kind::kBlank}},
      {" \t ", {Kind::kBlank}},
      {"# made by hand", {Kind::kBlank}},
      {"; Generated by a tool", {Kind::kBlank}},
      // Counted as lines that are no checksum lines.
      {"hello world", {Kind::kOther}},
      {kMd5Abc.substr(1) + "  x", {Kind::kOther}},  // 31 digits
      // One blank or a tab before the name, as coreutils reads them; not for a CRC-32.
      {kMd5Abc + " x", {Kind::kEntry, kMd5, kMd5Abc, "x"}},
      {kMd5Abc + "\tx y", {Kind::kEntry, kMd5, kMd5Abc, "x y"}},
      {kMd5Abc + "\t*x", {Kind::kEntry, kMd5, kMd5Abc, "x"}},
      {kMd5Abc + "\t x", {Kind::kEntry, kMd5, kMd5Abc, "x"}},
      {kMd5Abc + "x", {Kind::kOther}},
      {kMd5Abc + "  ", {Kind::kOther}},
      {kMd5Abc + "  a\0b"s, {Kind::kOther}},
      {"abcd  2024", {Kind::kOther}},  // no algorithm has 4 digits
      // A length no algorithm here has, from 128 bits up: a checksum line the program cannot
      // check (SHA-224's 56 digits).
      {std::string(56, 'a') + "  x", {Kind::kUnsupported}},
      {"-----BEGIN PGP SIGNED MESSAGE-----", {Kind::kOther}},
  };
  for (const auto& c : cases) expectLine(c.line, LineRules{}, c.want);

  const LineRules sfv{.preferSfv = true};
  expectLine("0badcafe  1234abcd", sfv, {Kind::kEntry, kCrc, "1234abcd", "0badcafe"});
  expectLine(kCrcAbc + "  a b.txt", sfv, {Kind::kEntry, kCrc, kCrcAbc, "a b.txt"});
}

// In a list in a double-byte code page a "\" may be the second byte of a character (淺 is
// 0x9C 0x5C): it escapes nothing there.
TEST(ChecksumLineTest, EscapesRespectTheCharacterRule) {
  const std::string line = "\\" + kMd5Abc + "  \x9C\x5Cn\\\\.txt";
  expectLine(line, {.rule = CharRule::kDoubleByte},
             {Kind::kEntry, kMd5, kMd5Abc, "\x9C\x5Cn\\.txt", "\x9C\x5Cn\\\\.txt"});
  expectLine(line, {.rule = CharRule::kSingleByte},
             {Kind::kEntry, kMd5, kMd5Abc, "\x9C\n\\.txt", "\x9C\x5Cn\\\\.txt"});
}

Bytes bytesOf(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

std::string utf16le(const std::u16string& s) {
  std::string out = "\xFF\xFE";
  for (char16_t c : s) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

struct ReadList {
  ListEncoding encoding;
  std::vector<Text> names;
  std::vector<std::string> lines;
  size_t otherLines;
  std::vector<size_t> otherLineNumbers;
  std::vector<bool> namesInUtf8;  // of each entry
  bool refused;
};

// Reads the list as its bytes come in pieces of pieceSize (all at once when 0).
ReadList readAll(const std::string& list, bool sfvName = false,
                 CharRule rule = CharRule::kDoubleByte, size_t pieceSize = 0,
                 ListReadLimits limits = {}) {
  BytesListSource source(bytesOf(list), pieceSize);
  ChecksumListReader reader(source, sfvHints(sfvName), rule, limits);
  ReadList out{reader.encoding(), {}, {}, 0, {}, {}, reader.refused()};
  reader.onOtherLine([&](size_t n) { out.otherLineNumbers.push_back(n); });
  ChecksumEntry entry;
  while (reader.next(&entry)) {
    out.names.push_back(entry.name);
    out.lines.emplace_back(reader.line());
    out.namesInUtf8.push_back(reader.namesInUtf8());
    EXPECT_LE(reader.position(), list.size());
  }
  EXPECT_EQ(reader.size(), list.size());
  if (!out.refused) {
    EXPECT_EQ(reader.position(), list.size());
  }
  EXPECT_EQ(reader.readError(), 0u);
  out.otherLines = reader.otherLines();
  return out;
}

// Piece sizes that cut lines, line ends, UTF-8 and UTF-16 characters and byte-order marks
// anywhere, and one that holds them whole.
constexpr size_t kPieceSizes[] = {0, 1, 2, 3, 7, 4096};

TEST(ChecksumListTest, EncodingsAndLineEnds) {
  const std::string zhong = "\xE4\xB8\xAD";  // 中 in UTF-8
  const std::string zhongGbk = "\xD6\xD0";   // 中 in GBK
  const std::string a = kMd5Abc + "  ", b = kSha1Abc + "  ";
  const struct {
    const char* what;
    std::string list;
    ListEncoding encoding;
    std::vector<Text> names;
  } cases[] = {
      {"UTF-8, LF, no end at the last line",
       a + zhong + "\n" + b + "x",
       ListEncoding::kUtf8,
       {zhong, "x"}},
      {"UTF-8 with its mark, CR LF",
       "\xEF\xBB\xBF" + a + zhong + "\r\n" + b + "x\r\n",
       ListEncoding::kUtf8,
       {zhong, "x"}},
      {"UTF-16 LE with its mark, CR LF, a character beyond the BMP",
       utf16le(u"MD5 (\u4E2D\U0001F600) = 900150983cd24fb0d6963f7d28e17f72\r\n"
               u"a b.txt 352441C2\r\n"),
       ListEncoding::kUtf16Le,
       {zhong + "\xF0\x9F\x98\x80", "a b.txt"}},
      {"UTF-16 LE, a last odd byte left out",
       utf16le(u"x 352441C2") + "\x0A",
       ListEncoding::kUtf16Le,
       {"x"}},
      {"GBK: no valid UTF-8, so the code page's bytes",
       a + zhongGbk + "\r\n" + b + "x\n",
       ListEncoding::kCodePage,
       {zhongGbk, "x"}},
      {"GBK with a 0x5C second byte in an escaped line",
       "\\" + a + "\x9C\x5Cn\\\\x\n",
       ListEncoding::kCodePage,
       {"\x9C\x5Cn\\x"}},
  };
  for (const auto& c : cases) {
    for (const size_t piece : kPieceSizes) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      const ReadList r = readAll(c.list, false, CharRule::kDoubleByte, piece);
      EXPECT_EQ(r.encoding, c.encoding);
      EXPECT_EQ(r.names, c.names);
      EXPECT_EQ(r.otherLines, 0u);
    }
  }
  // The line of an entry is its decoded line without the line end.
  EXPECT_EQ(readAll(utf16le(u"x 352441C2\r\n")).lines, std::vector<std::string>{"x 352441C2"});
  EXPECT_EQ(readAll("").names.size(), 0u);
}

// Blank and comment lines pass silently, others are counted; a ";" comment, as SFV writers
// head their lists, or a name ending in .sfv, reads the lines both forms fit as SFV.
TEST(ChecksumListTest, SkippedLinesAndTheSfvPreference) {
  const std::string both = "0badcafe  1234abcd\n";
  const ReadList plain = readAll("junk\n\n# c\n" + both + "more junk\n");
  EXPECT_EQ(plain.names, std::vector<Text>{"1234abcd"});
  EXPECT_EQ(plain.otherLines, 2u);
  EXPECT_EQ(readAll(both + "; made by rhash\n" + both).names,
            (std::vector<Text>{"1234abcd", "0badcafe"}));
  EXPECT_EQ(readAll(both, true).names, std::vector<Text>{"0badcafe"});
}

// A list is read through a window of bounded size: lines that straddle its refills and the
// pieces the bytes come in are read whole, and a line longer than the longest line is passed
// over as a line that is no checksum line, whatever its length, in UTF-8 and in UTF-16.
TEST(ChecksumListTest, LongLinesArePassedOverInBoundedMemory) {
  const std::string longest = kMd5Abc + "  " + std::string(14, 'n');  // 48 bytes
  const std::string lines[] = {
      kMd5Abc + "  a", std::string(300, 'x'),
      kMd5Abc + "  b", longest,
      longest + "n",   "\xD6\xD0" + std::string(200, 'y'),  // not UTF-8, but passed over
      kMd5Abc + "  c"};
  std::string list;
  std::u16string list16;
  for (const std::string& line : lines) {
    list += line + "\n";
    for (char c : line) list16 += static_cast<char16_t>(static_cast<unsigned char>(c));
    list16 += u"\r\n";
  }
  list.pop_back();  // no line end after the last line
  const std::vector<Text> names = {"a", "b", std::string(14, 'n'), "c"};
  const std::vector<size_t> others = {2, 5, 6};
  for (const size_t piece : kPieceSizes) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const ReadList r =
        readAll(list, false, CharRule::kDoubleByte, piece, {.window = 128, .maxLine = 48});
    EXPECT_EQ(r.names, names);
    EXPECT_EQ(r.otherLineNumbers, others);
    // The bytes passed over are read too: not UTF-8, they turn the lines after them to the code
    // page.
    EXPECT_EQ(r.namesInUtf8, (std::vector<bool>{true, true, true, false}));
    // UTF-16 counts bytes, two a code unit; its CR LF is within the longest line.
    const ReadList r16 = readAll(utf16le(list16), false, CharRule::kDoubleByte, piece,
                                 {.window = 256, .maxLine = 98});
    EXPECT_EQ(r16.encoding, ListEncoding::kUtf16Le);
    EXPECT_EQ(r16.names, names);
    EXPECT_EQ(r16.otherLineNumbers, others);
  }
  // The same with the reader's own bounds: a line of 64 KiB is read, one byte more is not.
  const size_t maxLine = ListReadLimits{}.maxLine;
  const std::string name(maxLine - kMd5Abc.size() - 2, 'm');
  const ReadList real =
      readAll(kMd5Abc + "  a\r\n" + kMd5Abc + "  " + name + "\n" + kMd5Abc + "  " + name + "m\n" +
                  std::string(5 << 20, 'z') + "\n" + kMd5Abc + "  c\n",
              false, CharRule::kDoubleByte, 4096);
  EXPECT_EQ(real.names, (std::vector<Text>{"a", name, "c"}));
  EXPECT_EQ(real.otherLineNumbers, (std::vector<size_t>{3, 4}));
}

// A list is judged UTF-8 from what has been read so far: one within the window as a whole, a
// longer one turns to the code page for the lines still unread once bytes that are not UTF-8
// come, and one that is UTF-8 throughout stays so however its characters are cut.
TEST(ChecksumListTest, TheEncodingOfALongListFollowsItsBytes) {
  const std::string zhong = "\xE4\xB8\xAD", zhongGbk = "\xD6\xD0";
  const ListReadLimits small{.window = 64, .maxLine = 40};
  std::string utf8List, gbkList;
  for (int i = 0; i < 12; ++i) {
    utf8List += kCrcAbc + "  " + zhong + std::to_string(i) + "\n";
    gbkList += kCrcAbc + "  " + (i < 6 ? "n" : zhongGbk) + std::to_string(i) + "\n";
  }
  for (const size_t piece : kPieceSizes) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const ReadList utf8 = readAll(utf8List, false, CharRule::kDoubleByte, piece, small);
    EXPECT_EQ(utf8.names.size(), 12u);
    EXPECT_EQ(utf8.names.back(), zhong + "11");
    EXPECT_EQ(utf8.namesInUtf8, std::vector<bool>(12, true));

    const ReadList gbk = readAll(gbkList, false, CharRule::kDoubleByte, piece, small);
    ASSERT_EQ(gbk.names.size(), 12u);
    EXPECT_EQ(gbk.encoding, ListEncoding::kUtf8);  // its first window is ASCII
    EXPECT_TRUE(gbk.namesInUtf8.front());
    EXPECT_FALSE(gbk.namesInUtf8.back());
    EXPECT_EQ(gbk.names.back(), zhongGbk + "11");
    // Every line in GBK is read in the code page, as the window reaches it before its line.
    for (size_t i = 6; i < 12; ++i) EXPECT_FALSE(gbk.namesInUtf8[i]) << i;
    // Within one window, the list is judged whole before its first line.
    const ReadList whole = readAll(gbkList, false, CharRule::kDoubleByte, piece);
    EXPECT_EQ(whole.encoding, ListEncoding::kCodePage);
    EXPECT_EQ(whole.namesInUtf8, std::vector<bool>(12, false));
  }
}

// A list longer than the window without a checksum line in its first window is refused before
// its first line; one with a checksum line there, or one of an algorithm not here, or a shorter
// one, is read.
TEST(ChecksumListTest, AListWithoutAChecksumLineInItsFirstWindowIsRefused) {
  const ListReadLimits small{.window = 128, .maxLine = 60};
  const auto junk = [](int lines) {
    std::string out;
    for (int i = 0; i < lines; ++i) out += std::string(30, 'j') + "\n";
    return out;
  };
  const std::string entry = kMd5Abc + "  a\n";
  const struct {
    const char* what;
    std::string list;
    bool refused;
    size_t entries;
  } cases[] = {
      {"junk first", junk(5) + entry, true, 0},
      {"an entry first", entry + junk(5) + entry, false, 2},
      {"an entry cut by the window's end", junk(3) + kMd5Abc + "  abcdef\n" + junk(1), false, 1},
      {"an algorithm not here first", "SM3 (x) = " + kMd5Abc + "\n" + junk(4) + entry, false, 1},
      {"an over-long line, then an entry", std::string(70, 'o') + "\n" + entry + junk(3), false, 1},
      {"shorter than the window", junk(1) + "\n", false, 0},
  };
  for (const auto& c : cases) {
    for (const size_t piece : kPieceSizes) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      const ReadList r = readAll(c.list, false, CharRule::kDoubleByte, piece, small);
      EXPECT_EQ(r.refused, c.refused);
      EXPECT_EQ(r.names.size(), c.entries);
      if (c.refused) {
        EXPECT_EQ(r.otherLines, 0u);
      }
    }
  }
}

// The algorithms a line without a tag may be of: the list's name decides among those of the
// line's length; without a name that does, every one of that length, BLAKE2b of that length from
// 128 bits up among them.
TEST(ChecksumLineTest, CandidatesOfAnUntaggedLine) {
  using A = DigestAlgorithm;
  const auto blake2bOf = [](size_t bytes, DigestSet set = {}) {
    set.add(A::kBlake2bOther);
    set.setOtherLength(bytes);
    return set;
  };
  const struct {
    const char* list;
    size_t digits;
    DigestSet candidates;
  } cases[] = {
      {"checksums.txt", 8, {A::kCrc32}},
      {"checksums.txt", 16, {A::kXxh3, A::kXxh64}},
      {"checksums.txt", 32, blake2bOf(16, {A::kMd5, A::kXxh128})},
      {"checksums.txt", 40, blake2bOf(20, {A::kSha1})},
      {"checksums.txt", 64, blake2bOf(32, {A::kSha256, A::kSha3_256, A::kBlake3})},
      {"checksums.txt", 96, blake2bOf(48, {A::kSha384, A::kSha3_384})},
      {"checksums.txt", 128, {A::kSha512, A::kSha3_512, A::kBlake2b}},
      {"SHA256SUMS", 64, {A::kSha256}},
      {"dl/B2SUMS", 128, {A::kBlake2b}},
      {"x.b2", 64, blake2bOf(32)},
      {"x.blake2b", 56, blake2bOf(28)},  // b2sum -l 224: no other algorithm has the length
      {"B3SUMS", 64, {A::kBlake3}},
      {"x.blake3", 64, {A::kBlake3}},
      {"x.SHA3-256", 64, {A::kSha3_256}},
      {"x.sha3", 128, {A::kSha3_512}},
      {"SHA384SUMS", 96, {A::kSha384}},
      {"x.xxh128", 32, {A::kXxh128}},
      {"x.xxh3", 16, {A::kXxh3}},
      {"x.xxh64", 16, {A::kXxh64}},
      {"XXH64SUMS", 16, {A::kXxh64}},
      {"x.xxh", 16, {A::kXxh3, A::kXxh64}},  // xxhsum's lists of either
      {"x.xxh", 32, blake2bOf(16, {A::kMd5, A::kXxh128})},
      {"MD5SUMS", 32, {A::kMd5}},
      // A name of another length's algorithm says nothing of this line.
      {"MD5SUMS", 64, blake2bOf(32, {A::kSha256, A::kSha3_256, A::kBlake3})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + ", " + std::to_string(c.digits) + " digits");
    const LineRules rules{.name = listNameHints(c.list)};
    ChecksumEntry entry;
    ASSERT_EQ(parseChecksumLine(std::string(c.digits, 'a') + "  f", rules, &entry), Kind::kEntry);
    EXPECT_EQ(entry.candidates, c.candidates);
    EXPECT_EQ(entry.digest.size(), c.digits / 2);
  }

  // A list named for an algorithm not here: its lines of that algorithm's length are lines the
  // program cannot check, not entries of another algorithm of the length.
  for (const auto& [list, algorithm, digits] : {std::tuple{"SHA224SUMS", "SHA224", 56},
                                                {"x.sha224", "SHA224", 56},
                                                {"x.xxh32", "XXH32", 8},
                                                {"XXH32SUMS", "XXH32", 8},
                                                {"x.sm3", "SM3", 64}}) {
    SCOPED_TRACE(list);
    const LineRules rules{.name = listNameHints(list)};
    ChecksumEntry entry;
    EXPECT_EQ(
        parseChecksumLine(std::string(static_cast<size_t>(digits), 'a') + "  f", rules, &entry),
        Kind::kUnsupported);
    EXPECT_EQ(entry.unsupportedAlgorithm, algorithm);
  }
}

TEST(ChecksumListTest, NamesThatLookLikeLists) {
  for (const char* name : {"x.md5",      "X.MD5",      "a.b.sha1",
                           "SHA256SUMS", "MD5SUMS",    "f.Sha256",
                           "f.sha512",   "disc.SFV",   "/some/folder/SHA512SUMS",
                           "B2SUMS",     "x.b2",       "x.blake3",
                           "x.B3",       "x.sha3-256", "x.sha384",
                           "x.xxh128",   "x.xxh3",     "x.xxh64",
                           "x.xxh",      "XXH64SUMS",  "x.sha224",
                           "b2sums"}) {
    EXPECT_TRUE(looksLikeChecksumList(name)) << name;
  }
  for (const char* name : {"x.md", "md5", "sums", "x.sha", "x.sfv.txt", "x.crc", "albums", ""}) {
    EXPECT_FALSE(looksLikeChecksumList(name)) << name;
  }
  EXPECT_TRUE(hasSfvExtension("a.Sfv"));
  EXPECT_FALSE(hasSfvExtension("SHA256SUMS"));
}

}  // namespace
}  // namespace sw
