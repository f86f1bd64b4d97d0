// Hexadecimal digits and the ASCII letter case: the one codec of digest values and the case
// rules by which tags, extensions and digits are compared.
//
// Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/text.h"

namespace sw {

// The value of a hex digit of either case, or -1 for any other character.
int hexDigitValue(char c);
inline bool isHexDigit(char c) {
  return hexDigitValue(c) >= 0;
}
// True for a text of one or more hex digits.
bool allHexDigits(std::string_view t);
// The number of hex digits t starts with.
size_t hexDigitRun(std::string_view t);

// Two hex digits a byte, high nibble first.
Text lowerHex(std::span<const uint8_t> bytes);
Text upperHex(std::span<const uint8_t> bytes);
// The bytes of an even number of hex digits of either case; false (out emptied) for another text.
bool decodeHex(std::string_view hex, Bytes* out);
// One to eight hex digits read as a number; nullopt for another text.
std::optional<uint32_t> hexNumber(std::string_view digits);

// ASCII letters changed in case, every other byte kept.
inline char lowerAsciiChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char upperAsciiChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// The same bytes but for the case of ASCII letters.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
bool endsWithIgnoringAsciiCase(std::string_view t, std::string_view suffix);

}  // namespace sw
