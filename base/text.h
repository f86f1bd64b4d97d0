// Texts and bytes, the number forms of the report, and the scans applied to paths and path
// lists.
//
// A Text is a byte string in the process's code page. Lengths and positions count bytes,
// positions from 1. Operations that scan a text (asciiUpper, asciiLower, splitText, findLast,
// cutText) read it character by character under the CharRule they are given: with the
// double-byte rule a byte from 0x80 to 0xFF starts a two-byte character whose second byte is
// never looked at on its own. The forms that take the rule of the platform's code page are in
// engine/report/report_text.h.
//
// Every function here is pure and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

using Text = std::string;
using Bytes = std::vector<uint8_t>;

enum class CharRule { kSingleByte, kDoubleByte };

Text integerToText(int64_t v);
double roundReal(double x, int32_t places);
Text realToText(double x);  // "%.13g" with "." whatever the locale
Text hexText(int32_t v);    // "%X" of the 32 bits read as unsigned
Text asciiUpper(std::string_view t, CharRule rule);
Text asciiLower(std::string_view t, CharRule rule);
std::vector<Text> splitText(std::string_view t, std::string_view sep, CharRule rule);
int32_t findLast(std::string_view t, std::string_view pattern, CharRule rule);
Text leftText(std::string_view t, int64_t n);
Text rightText(std::string_view t, int64_t n);
int64_t textLength(std::string_view t);
Bytes textToBytes(std::string_view t);
Text bytesToText(const uint8_t* data, size_t size);
Text bytesToText(const Bytes& b);
int64_t truncateToInteger(double x);  // toward zero; NaN or out of range gives INT64_MIN

// The low 32 bits of truncateToInteger(x), as a signed 32-bit integer.
int32_t truncateToInt32(double x);

// Cuts t to at most maxBytes bytes without splitting a two-byte character.
Text cutText(std::string_view t, size_t maxBytes, CharRule rule);

// t with every control character (0x00 to 0x1F and 0x7F) shown as "\x" and two upper-case hex
// digits ("\x0D" for a carriage return, "\x1B" for ESC), so that a name or a version field
// can neither start a line of its own nor steer a terminal. A backslash stays as it is unless
// the text after it would read as such a stand-in ("x0" or "x1" and a hex digit, "x7F",
// "x5C"); then it is written "\x5C". Reading every "\x" with those digits back as its byte
// gives t again, and ordinary paths ("C:\x64\a.exe") keep their look. Under the double-byte
// rule a first byte without its second byte is shown as "?".
Text visibleText(std::string_view t, CharRule rule);

}  // namespace sw
