// Conversions between UTF-16 and UTF-8 that do not depend on the code page.
#pragma once

#include <string>
#include <string_view>

namespace sw {

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view in);

// Invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view in);

// Length in bytes of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t utf8SequenceLength(unsigned char c);

// True when every byte belongs to a well-formed UTF-8 sequence (no overlong forms, surrogates
// or values beyond U+10FFFF).
bool isValidUtf8(std::string_view in);

// The same judgement over bytes that come in pieces: a sequence may be cut between two pieces.
// After the last piece, finish() tells whether a sequence was left incomplete; feeding the pieces
// and finishing judges as isValidUtf8 judges them joined.
class Utf8Checker {
 public:
  void feed(std::string_view piece);
  void finish();
  // False from the first byte that belongs to no well-formed sequence on.
  bool valid() const { return valid_; }

 private:
  bool valid_ = true;
  unsigned pending_ = 0;  // continuation bytes still expected
  // The range the next continuation byte must lie in (narrower after some lead bytes, which
  // rules out overlong forms, surrogates and values beyond U+10FFFF).
  unsigned char low_ = 0x80, high_ = 0xBF;
};

}  // namespace sw
