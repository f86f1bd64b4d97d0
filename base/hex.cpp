/*
 * Hex encoding and decoding built on hexDigitValue, plus comparison that ignores ASCII case only;
 * every check accepts both letter cases.
 */
#include "base/hex.h"

#include <algorithm>

namespace sw {
namespace {

// Writes the high nibble first: the byte 0x3C gives 3 then c, or C with the upper digits.
Text hexOf(std::span<const uint8_t> bytes, const char* digits) {
  Text out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

}  // namespace

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool allHexDigits(std::string_view t) {
  return !t.empty() && hexDigitRun(t) == t.size();
}

size_t hexDigitRun(std::string_view t) {
  size_t n = 0;
  while (n < t.size() && isHexDigit(t[n])) ++n;
  return n;
}

Text lowerHex(std::span<const uint8_t> bytes) {
  return hexOf(bytes, "0123456789abcdef");
}

Text upperHex(std::span<const uint8_t> bytes) {
  return hexOf(bytes, "0123456789ABCDEF");
}

bool decodeHex(std::string_view hex, Bytes* out) {
  out->clear();
  // Rejects an odd length or any non-hex character before decoding anything, so out stays empty.
  // For example, 0a1B gives the bytes 0x0A and 0x1B.
  if (hex.size() % 2 != 0 || hexDigitRun(hex) != hex.size()) return false;
  out->reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    out->push_back(static_cast<uint8_t>(hexDigitValue(hex[i]) << 4 | hexDigitValue(hex[i + 1])));
  }
  return true;
}

std::optional<uint32_t> hexNumber(std::string_view digits) {
  // At most eight digits keeps the shifts within 32 bits: FFFFFFFF gives 4294967295. An empty text
  // fails allHexDigits.
  if (digits.size() > 8 || !allHexDigits(digits)) return std::nullopt;
  uint32_t n = 0;
  for (char c : digits) n = (n << 4) | static_cast<uint32_t>(hexDigitValue(c));
  return n;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The lengths are checked first, so the comparison never reads past the shorter text.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAsciiChar(x) == lowerAsciiChar(y);
         });
}

bool endsWithIgnoringAsciiCase(std::string_view t, std::string_view suffix) {
  return t.size() >= suffix.size() &&
         equalIgnoringAsciiCase(t.substr(t.size() - suffix.size()), suffix);
}

}  // namespace sw
