/*
 * Text helpers over byte strings that follow a CharRule. Under kDoubleByte every byte from 0x80 up
 * starts a two-byte character, so searches, case changes, cuts and escaping never split a pair or
 * read a second byte as ASCII. forEachCharStart is the shared walk: it steps one character at a
 * time and lets a matcher jump ahead. The number helpers format, round and truncate doubles and
 * integers.
 */
#include "base/text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace sw {
namespace {

bool isLead(unsigned char c, CharRule rule) {
  return rule == CharRule::kDoubleByte && c >= 0x80;
}

// Calls visit(position) at every character start of t that still has room for n bytes.
template <typename Visit>
void forEachCharStart(std::string_view t, size_t n, CharRule rule, Visit visit) {
  // visit returns how many bytes to jump (a match's length), or 0 to advance one character. The
  // walk stops once fewer than n bytes remain.
  size_t i = 0;
  while (i + n <= t.size()) {
    const size_t skip = visit(i);
    if (skip > 0) {
      i += skip;
      continue;
    }
    i += isLead(static_cast<unsigned char>(t[i]), rule) ? 2 : 1;
  }
}

Text changeCase(std::string_view t, CharRule rule, char from, char to, int delta) {
  Text out(t);
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    // A second byte may fall in the ASCII letter range; skipping it keeps the two-byte character
    // intact.
    if (isLead(c, rule)) {
      ++i;  // the second byte belongs to the character
    } else if (c >= static_cast<unsigned char>(from) && c <= static_cast<unsigned char>(to)) {
      out[i] = static_cast<char>(c + delta);
    }
  }
  return out;
}

}  // namespace

Text integerToText(int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return Text(buf, r.ptr);
}

// Rounds half away from zero at the given decimal places; negative places round to tens and
// beyond. Adding 1e-12 lifts results that land just below a half over it. For example, -2.5 at 0
// places gives -3, and 1250 at -2 places goes through 12.5 and 13 to 1300.
double roundReal(double x, int32_t places) {
  if (x == 0 || std::isnan(x)) return x;
  const bool negative = x < 0;
  const double a = std::fabs(x);
  double p = 1;
  double z;
  if (places > 0) {
    p = std::pow(10.0, places);
    const double y = p * a;
    z = y + 1e-12;
  } else if (places == 0) {
    z = a + 1e-12;
  } else {
    p = std::pow(10.0, -places);
    const double y = a / p;
    z = y + 1e-12;
  }
  double i;
  const double f = std::modf(z, &i);
  if (f >= 0.5) i += 1;
  double r = places > 0 ? i / p : places == 0 ? i : i * p;
  return negative ? -r : r;
}

Text realToText(double x) {
  char buf[64];
  // Uses thirteen significant digits in the shorter of fixed or exponent form, so 0.1 + 0.2 prints
  // as 0.3.
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 13);
  return Text(buf, r.ptr);
}

Text hexText(int32_t v) {
  char buf[16];
  // A negative value prints as its 32-bit two's complement: -1 gives FFFFFFFF.
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(v), 16);
  Text out(buf, r.ptr);
  for (char& c : out) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 0x20);
  }
  return out;
}

Text asciiUpper(std::string_view t, CharRule rule) {
  return changeCase(t, rule, 'a', 'z', -0x20);
}
Text asciiLower(std::string_view t, CharRule rule) {
  return changeCase(t, rule, 'A', 'Z', 0x20);
}

std::vector<Text> splitText(std::string_view t, std::string_view sep, CharRule rule) {
  std::vector<Text> members;
  if (t.empty()) return members;
  if (sep.empty()) {
    members.emplace_back(t);
    return members;
  }
  size_t pieceStart = 0;
  // Separators match only at character starts. A separator at the very end adds no empty last
  // piece, but one at the start does: "a,b," gives a and b, while ",a" gives an empty piece and a.
  forEachCharStart(t, sep.size(), rule, [&](size_t i) -> size_t {
    if (t.compare(i, sep.size(), sep) != 0) return 0;
    members.emplace_back(t.substr(pieceStart, i - pieceStart));
    pieceStart = i + sep.size();
    return sep.size();
  });
  if (pieceStart < t.size()) members.emplace_back(t.substr(pieceStart));
  return members;
}

// Gives the 1-based start of the last match, or -1 if none. Matches may overlap, so aa in aaa
// gives 2.
int32_t findLast(std::string_view t, std::string_view pattern, CharRule rule) {
  if (pattern.empty()) return t.empty() ? -1 : 1;
  int64_t last = -1;
  forEachCharStart(t, pattern.size(), rule, [&](size_t i) -> size_t {
    if (t.compare(i, pattern.size(), pattern) == 0) last = static_cast<int64_t>(i) + 1;
    return 0;  // matches may overlap
  });
  return static_cast<int32_t>(last);
}

Text leftText(std::string_view t, int64_t n) {
  if (n <= 0) return Text();
  if (static_cast<uint64_t>(n) >= t.size()) return Text(t);
  return Text(t.substr(0, static_cast<size_t>(n)));
}

Text rightText(std::string_view t, int64_t n) {
  if (n <= 0) return Text();
  if (static_cast<uint64_t>(n) >= t.size()) return Text(t);
  return Text(t.substr(t.size() - static_cast<size_t>(n)));
}

int64_t textLength(std::string_view t) {
  return static_cast<int64_t>(t.size());
}

Bytes textToBytes(std::string_view t) {
  return Bytes(t.begin(), t.end());
}

Text bytesToText(const uint8_t* data, size_t size) {
  // Stops at the first zero byte; with size 0 memchr is skipped.
  const void* zero = size ? std::memchr(data, 0, size) : nullptr;
  const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
  return Text(reinterpret_cast<const char*>(data), n);
}

Text bytesToText(const Bytes& b) {
  return bytesToText(b.data(), b.size());
}

int64_t truncateToInteger(double x) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // NaN and values outside the int64 range give INT64_MIN.
  if (std::isnan(x) || x >= kLimit || x < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

int32_t truncateToInt32(double x) {
  // Keeps the low 32 bits of the truncated value: 3000000000.0 gives -1294967296, and 4294967301.0
  // gives 5.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(truncateToInteger(x))));
}

Text cutText(std::string_view t, size_t maxBytes, CharRule rule) {
  if (t.size() <= maxBytes) return Text(t);
  size_t end = 0;
  // Stops before a two-byte character that would not fit whole: cutting "a" followed by a pair to
  // 2 bytes gives a.
  while (end < maxBytes) {
    const size_t width = isLead(static_cast<unsigned char>(t[end]), rule) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return Text(t.substr(0, end));
}

namespace {

bool isControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

bool isUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// True when the text at a backslash would read back as a stand-in.
bool readsAsStandIn(std::string_view t, size_t backslash) {
  if (backslash + 3 >= t.size() || t[backslash + 1] != 'x') return false;
  const char hi = t[backslash + 2], lo = t[backslash + 3];
  if (!isUpperHex(lo)) return false;
  return hi == '0' || hi == '1' || (hi == '7' && lo == 'F') || (hi == '5' && lo == 'C');
}

void appendStandIn(Text& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0xF];
}

}  // namespace

Text visibleText(std::string_view t, CharRule rule) {
  Text out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    // Control bytes, those below 0x20 and 0x7F, become \x and two uppercase digits; a line feed
    // becomes \x0A.
    if (isControl(c)) {
      appendStandIn(out, c);
    } else if (c == '\\' && readsAsStandIn(t, i)) {
      appendStandIn(out, c);
    } else if (isLead(c, rule)) {
      // A two-byte character: its second byte may be 0x5C, which is no backslash there. A
      // control byte is never a second byte: a first byte without its second (before a control
      // byte or at the end) is shown as "?", as the code page shows what it cannot hold, so that
      // it cannot take the stand-in's backslash or the line end after it as its second byte.
      if (i + 1 < t.size() && !isControl(static_cast<unsigned char>(t[i + 1]))) {
        out += t.substr(i, 2);
        ++i;
      } else {
        out += '?';
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace sw
