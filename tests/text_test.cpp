#include "base/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/date_time.h"
#include "base/utf.h"
#include "engine/report/report_text.h"
#include "platform/code_page.h"

namespace sw {
namespace {

constexpr CharRule kOne = CharRule::kSingleByte;
constexpr CharRule kTwo = CharRule::kDoubleByte;

// GBK bytes of characters whose second byte looks like ASCII.
const Text kQian = "\x9C\x5C";  // 淺: second byte is "\"
const Text kMa = "\xB4\x61";    // 碼: second byte is "a"

TEST(TextTest, IntegerAndHexForms) {
  EXPECT_EQ(integerToText(0), "0");
  EXPECT_EQ(integerToText(4294967295LL), "4294967295");
  EXPECT_EQ(integerToText(-5), "-5");
  EXPECT_EQ(integerToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");

  const struct {
    int32_t v;
    const char* text;
  } hex[] = {{0, "0"},
             {10, "A"},
             {255, "FF"},
             {1223629, "12ABCD"},
             {-1, "FFFFFFFF"},
             {-2, "FFFFFFFE"},
             {static_cast<int32_t>(0xCBF43926u), "CBF43926"}};
  for (const auto& c : hex) EXPECT_EQ(hexText(c.v), c.text) << c.v;
}

TEST(TextTest, RoundRealNudgesDecimalHalvesUp) {
  const struct {
    double x;
    int32_t places;
    double want;
  } cases[] = {
      {1.005, 2, 1.01},    {-1.005, 2, -1.01},
      {0, 2, 0},           {1023.995, 2, 1024},
      {3.999999999, 2, 4}, {2.675, 2, 2.68},
      {1.125, 2, 1.13},    {1.004, 2, 1.0},
      {2.5, 0, 3},         {-2.5, 0, -3},
      {2.4999, 0, 2},      {1250, -2, 1300},
      {1249, -2, 1200},    {4.7683715820312, 2, 4.77},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(roundReal(c.x, c.places), c.want) << c.x << " to " << c.places;
  }
  EXPECT_TRUE(std::isnan(roundReal(std::nan(""), 2)));
}

TEST(TextTest, RealToTextIsThirteenSignificantDigits) {
  const struct {
    double x;
    const char* text;
  } cases[] = {{1.5, "1.5"},
               {4.0, "4"},
               {2.25, "2.25"},
               {1023.99, "1023.99"},
               {1024.0, "1024"},
               {0.5, "0.5"},
               {-2.5, "-2.5"},
               {0.0001, "0.0001"},
               {117.74, "117.74"},
               {1.0 / 3, "0.3333333333333"},
               {123456789012.0, "123456789012"}};
  for (const auto& c : cases) EXPECT_EQ(realToText(c.x), c.text) << c.x;
}

TEST(TextTest, DateTimeToText) {
  const auto t = [](std::string_view utf8) { return fromUtf8(utf8); };
  const struct {
    DateTimeValue v;
    Text text;
  } cases[] = {
      {makeDateTime(2012, 2, 17, 9, 5, 3), t("2012年2月17日9时5分3秒")},
      {makeDateTime(2012, 2, 17, 9, 5, 0), t("2012年2月17日9时5分")},
      {makeDateTime(2012, 2, 17, 14, 0, 0), t("2012年2月17日14时")},
      {makeDateTime(2012, 2, 17, 0, 0, 0), t("2012年2月17日")},
      {makeDateTime(2012, 2, 17, 0, 0, 7), t("2012年2月17日0时0分7秒")},
      {makeDateTime(2012, 2, 17, 0, 30, 0), t("2012年2月17日0时30分")},
      {kEarliestDateTime, t("100年1月1日")},
      {kEarliestDateTime - 5000, t("100年1月1日")},
      {kLatestDateTime + 1e6, t("9999年12月31日")},
      {std::nan(""), t("100年1月1日")},
      {-1.25, t("1899年12月29日6时")},
      {0, t("1899年12月30日")},
      {makeDateTime(1600, 2, 29, 23, 59, 59), t("1600年2月29日23时59分59秒")},
      // Half a second rounds up, and may carry into the next day.
      {makeDateTime(2012, 2, 17, 9, 5, 3) + 0.6 / 86400, t("2012年2月17日9时5分4秒")},
      {makeDateTime(2012, 2, 28, 23, 59, 59) + 0.7 / 86400, t("2012年2月29日")},
  };
  for (const auto& c : cases) EXPECT_EQ(dateTimeToText(c.v), c.text) << c.v;
  EXPECT_DOUBLE_EQ(makeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
  EXPECT_DOUBLE_EQ(makeDateTime(100, 1, 1, 0, 0, 0), kEarliestDateTime);
  EXPECT_DOUBLE_EQ(makeDateTime(9999, 12, 31, 0, 0, 0), kLatestDateTime);
}

TEST(TextTest, CaseChangeLeavesSecondBytesAlone) {
  const Text b4 = "\xB4", x80 = "\x80", x7f = "\x7F";
  // A text, then its asciiUpper and asciiLower under the double-byte rule and under the
  // single-byte rule.
  const struct {
    Text t, upperTwo, lowerTwo, upperOne, lowerOne;
  } cases[] = {
      {"a" + kMa + "b", "A" + kMa + "B", "a" + kMa + "b", "A" + b4 + "AB", "a" + b4 + "ab"},
      {"25F9E7AbZ", "25F9E7ABZ", "25f9e7abz", "25F9E7ABZ", "25f9e7abz"},
      {b4 + "A", b4 + "A", b4 + "A", b4 + "A", b4 + "a"},
      {"", "", "", "", ""},
      // A lead byte at the very end has no second byte; nothing breaks.
      {"ab" + b4, "AB" + b4, "ab" + b4, "AB" + b4, "ab" + b4},
      // 0x80 is the lowest lead byte; 0x7F is a character of its own.
      {x80 + "a", x80 + "a", x80 + "a", x80 + "A", x80 + "a"},
      {x80 + "Az", x80 + "AZ", x80 + "Az", x80 + "AZ", x80 + "az"},
      {x7f + "aB", x7f + "AB", x7f + "ab", x7f + "AB", x7f + "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asciiUpper(c.t, kTwo), c.upperTwo) << c.t;
    EXPECT_EQ(asciiLower(c.t, kTwo), c.lowerTwo) << c.t;
    EXPECT_EQ(asciiUpper(c.t, kOne), c.upperOne) << c.t;
    EXPECT_EQ(asciiLower(c.t, kOne), c.lowerOne) << c.t;
  }
}

TEST(TextTest, SplitText) {
  const struct {
    Text t, sep;
    std::vector<Text> members;
  } cases[] = {
      {"", ";", {}},
      {"a", ";", {"a"}},
      {"a;b;c", ";", {"a", "b", "c"}},
      {";a", ";", {"", "a"}},
      {"a;;b", ";", {"a", "", "b"}},
      {"a;", ";", {"a"}},
      {"a;;", ";", {"a", ""}},
      {";", ";", {""}},
      {"p1\r\np2\r\n", "\r\n", {"p1", "p2"}},
      {"p1", "\r\n", {"p1"}},
      {"a;b", "", {"a;b"}},
      {"ab", "abc", {"ab"}},
      {"x|y||", "|", {"x", "y", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitText(c.t, c.sep, kOne), c.members) << c.t;
    EXPECT_EQ(splitText(c.t, c.sep, kTwo), c.members) << c.t;
  }
  // A separator byte that is the second byte of a character does not split under the
  // double-byte rule.
  const struct {
    Text t, sep;
    std::vector<Text> twoByte, oneByte;
  } gbk[] = {
      {"C:\\" + kQian + "|D:\\x", "\\", {"C:", kQian + "|D:", "x"}, {"C:", "\x9C", "|D:", "x"}},
      {"\x81|a|b", "|", {"\x81|a", "b"}, {"\x81", "a", "b"}},
      // 0x80 is the lowest lead byte; 0x7F is a character of its own.
      {"\x80|a|b", "|", {"\x80|a", "b"}, {"\x80", "a", "b"}},
      {"a;\x80;", ";", {"a", "\x80;"}, {"a", "\x80"}},
      {"\x7F|a", "|", {"\x7F", "a"}, {"\x7F", "a"}},
  };
  for (const auto& c : gbk) {
    EXPECT_EQ(splitText(c.t, c.sep, kTwo), c.twoByte) << c.t;
    EXPECT_EQ(splitText(c.t, c.sep, kOne), c.oneByte) << c.t;
  }
}

TEST(TextTest, FindLast) {
  const struct {
    Text t, pattern;
    int32_t twoByte, oneByte;
  } cases[] = {
      {"C:\\dir\\file.txt", "\\", 7, 7},
      {"C:\\dir\\" + kQian + ".txt", "\\", 7, 9},
      {"C:\\" + kQian, "\\", 3, 5},
      {"file.txt", "\\", -1, -1},
      {"C:\\dir\\", "\\", 7, 7},
      {"", "\\", -1, -1},
      {"abc", "", 1, 1},
      {"", "", -1, -1},
      {"aaa", "aa", 2, 2},
      {"Abc", "a", -1, -1},
      {"\r\nx\r\n", "\r\n", 4, 4},
      // 0x80 is the lowest lead byte; 0x7F is a character of its own.
      {"\x80\\x", "\\", -1, 2},
      {"a\\\x80\\", "\\", 2, 4},
      {"\x7F\\x", "\\", 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findLast(c.t, c.pattern, kTwo), c.twoByte) << c.t;
    EXPECT_EQ(findLast(c.t, c.pattern, kOne), c.oneByte) << c.t;
  }
}

TEST(TextTest, CountingOperationsUseRawBytes) {
  EXPECT_EQ(leftText("abc", 0), "");
  EXPECT_EQ(leftText("abc", -3), "");
  EXPECT_EQ(leftText("abc", 2), "ab");
  EXPECT_EQ(leftText("abc", 9), "abc");
  EXPECT_EQ(rightText("abc", 0), "");
  EXPECT_EQ(rightText("abc", 2), "bc");
  EXPECT_EQ(rightText("abc", 9), "abc");
  EXPECT_EQ(rightText("C:\\" + kQian, 1), "\\");
  EXPECT_EQ(textLength("C:\\" + kQian), 5);

  const Bytes ab = textToBytes("ab");
  EXPECT_EQ(ab, (Bytes{'a', 'b'}));
  EXPECT_TRUE(textToBytes("").empty());
  EXPECT_EQ(bytesToText(Bytes{'a', 0, 'b'}), "a");
  EXPECT_EQ(bytesToText(Bytes{0, 'b'}), "");
  EXPECT_EQ(bytesToText(Bytes{}), "");
  EXPECT_EQ(bytesToText(Bytes{'x', 'y'}), "xy");
}

TEST(TextTest, TruncateToInteger) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    int64_t want;
  } cases[] = {
      {2.9, 2},     {-2.9, -2},   {0.0, 0},      {std::nan(""), kMin},           {inf, kMin},
      {-inf, kMin}, {1e19, kMin}, {-1e19, kMin}, {9.2e18, 9200000000000000000LL}};
  for (const auto& c : cases) EXPECT_EQ(truncateToInteger(c.x), c.want) << c.x;
  EXPECT_EQ(truncateToInt32(inf), 0);
  EXPECT_EQ(truncateToInt32(4294967296.0 + 7), 7);
  EXPECT_EQ(truncateToInt32(3000000000.0), -1294967296);
}

TEST(TextTest, CutTextKeepsCharactersWhole) {
  EXPECT_EQ(cutText("abcdef", 4, kTwo), "abcd");
  EXPECT_EQ(cutText("ab" + kMa + kMa, 3, kTwo), "ab");
  EXPECT_EQ(cutText("ab" + kMa + kMa, 3, kOne), "ab\xB4");
  EXPECT_EQ(cutText("ab", 255, kTwo), "ab");
}

// Whether bytes are UTF-8 decides how a checksum list is read: GBK text must not pass.
TEST(TextTest, ValidUtf8) {
  for (const char* valid :
       {"", "abc", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(isValidUtf8(valid)) << testing::PrintToString(valid);
  }
  for (const char* invalid : {"\xD6\xD0", "\x9C\x5C", "\xC0\x80", "\xED\xA0\x80",
                              "\xF4\x90\x80\x80", "\xE4\xB8", "a\x80", "\xFF"}) {
    EXPECT_FALSE(isValidUtf8(invalid)) << testing::PrintToString(invalid);
  }
}

// Reads the stand-ins back: "\x" and two upper-case hex digits of a control character or of a
// backslash is that byte, anything else is itself.
std::string fromVisible(std::string_view t, CharRule rule) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (rule == kTwo && static_cast<unsigned char>(t[i]) >= 0x80 && i + 1 < t.size()) {
      out += t.substr(i++, 2);
      continue;
    }
    if (t[i] == '\\' && i + 3 < t.size() && t[i + 1] == 'x') {
      const std::string digits(t.substr(i + 2, 2));
      if (digits.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
        const int v = std::stoi(digits, nullptr, 16);
        if (v < 0x20 || v == 0x7F || v == 0x5C) {
          out += static_cast<char>(v);
          i += 3;
          continue;
        }
      }
    }
    out += t[i];
  }
  return out;
}

TEST(TextTest, VisibleTextShowsControlCharactersAndReadsBackWhole) {
  const struct {
    std::string t;
    CharRule rule;
    std::string want;
  } cases[] = {
      {"plain name.txt", kOne, "plain name.txt"},
      {"\r\nMD5\x1B]0;t\x07\x7F", kOne, "\\x0D\\x0AMD5\\x1B]0;t\\x07\\x7F"},
      {std::string("a\0b", 3), kOne, "a\\x00b"},
      // Paths keep their backslashes, "\x64" and "\x86" among them.
      {"C:\\x64\\x86\\a.exe", kOne, "C:\\x64\\x86\\a.exe"},
      // A backslash that would read as a stand-in is one itself.
      {"a\\x0D", kOne, "a\\x5Cx0D"},
      {"\\x1F\\x7F\\x5C\\x0d", kOne, "\\x5Cx1F\\x5Cx7F\\x5Cx5C\\x0d"},
      {"\\\r", kOne, "\\\\x0D"},
      // The second byte of a double-byte character is no backslash; a control byte after a lead
      // byte is shown all the same.
      {kQian + "x0D", kTwo, kQian + "x0D"},
      {kQian + "x0D", kOne, "\x9C\\x5Cx0D"},
  };
  for (const auto& c : cases) {
    const Text shown = visibleText(c.t, c.rule);
    EXPECT_EQ(shown, c.want) << c.t;
    for (char ch : shown) EXPECT_FALSE(ch >= 0 && (ch < 0x20 || ch == 0x7F)) << shown;
    EXPECT_EQ(fromVisible(shown, c.rule), c.t) << shown;
  }
  // A first byte without its second cannot take the stand-in's backslash or the line end.
  EXPECT_EQ(visibleText("\xB1\n", kTwo), "?\\x0A");
  EXPECT_EQ(visibleText("a\xB1", kTwo), "a?");
  // Every pair of bytes among the awkward ones reads back whole.
  const std::string awkward = std::string("\\x0157FC\r\x1B\x7F", 11) + '\0';
  for (char a : awkward) {
    for (char b : awkward) {
      for (char c : awkward) {
        for (char d : awkward) {
          const std::string t{a, b, c, d};
          EXPECT_EQ(fromVisible(visibleText(t, kOne), kOne), t);
        }
      }
    }
  }
}

// The double-byte code pages, by the names Windows (numbers) and POSIX locales (charsets) give
// them, in any case; every other one is single-byte, UTF-8 and the Japanese EUC among them.
TEST(TextTest, CharRuleOfACodePage) {
  for (const char* name : {"936", "932", "949", "950", "GBK", "gb18030", "GB2312", "Big5",
                           "BIG5-HKSCS", "EUC-CN", "euc-kr", "CP936", "cp950"}) {
    EXPECT_EQ(charRuleOf(name), CharRule::kDoubleByte) << name;
  }
  for (const char* name :
       {"1252", "65001", "UTF-8", "ANSI_X3.4-1968", "", "EUC-JP", "9360", "GB"}) {
    EXPECT_EQ(charRuleOf(name), CharRule::kSingleByte) << name;
  }
}

}  // namespace
}  // namespace sw
