/*
 * Converts between UTF-16 and UTF-8 and judges whether bytes are well-formed UTF-8. utf16ToUtf8
 * joins surrogate pairs and encodes each code point through appendUtf8. utf8ToUtf16 and
 * isValidUtf8 share decodeAt, which turns down overlong forms, surrogates and values beyond
 * U+10FFFF. Utf8Checker reaches the same verdict byte by byte, carrying pending_ and the allowed
 * range from one feed call to the next, so finish must follow the last piece.
 */
#include "base/utf.h"

namespace sw {
namespace {

// The value's size picks 1 to 4 bytes; U+20AC, under 0x10000, becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
        in[i + 1] <= 0xDFFF) {
      // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

size_t utf8SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  // 0xC0, 0xC1 and 0xF5 to 0xFF fall through to 1 and are then judged stray, because they could
  // only start overlong or out-of-range forms.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  return 1;
}

namespace {

// Decodes the sequence at in[i] into c and returns its length; 0 when it is broken (c is then
// U+FFFD and the caller goes on at the next byte).
size_t decodeAt(std::string_view in, size_t i, char32_t* c) {
  const unsigned char lead = static_cast<unsigned char>(in[i]);
  const size_t n = utf8SequenceLength(lead);
  *c = kReplacement;
  if (n == 1) {
    if (lead >= 0x80) return 0;
    *c = lead;
    return 1;
  }
  if (i + n > in.size()) return 0;
  // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t v = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = static_cast<unsigned char>(in[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  const char32_t minimum = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (v < minimum || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *c = v;
  return n;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    char32_t c;
    const size_t n = decodeAt(in, i, &c);
    // A broken sequence moves on by one byte. E2 82 'A' thus yields U+FFFD for E2, another for the
    // stray 82, then 'A'.
    i += n == 0 ? 1 : n;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

bool isValidUtf8(std::string_view in) {
  size_t i = 0;
  while (i < in.size()) {
    char32_t c;
    const size_t n = decodeAt(in, i, &c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void Utf8Checker::feed(std::string_view piece) {
  for (const char ch : piece) {
    if (!valid_) return;
    const auto b = static_cast<unsigned char>(ch);
    if (pending_ > 0) {
      valid_ = b >= low_ && b <= high_;
      low_ = 0x80;
      high_ = 0xBF;
      --pending_;
      continue;
    }
    if (b < 0x80) continue;
    // A stray lead gives pending_ 0 and so invalid. The early return above then keeps valid_ false
    // for good.
    pending_ = static_cast<unsigned>(utf8SequenceLength(b)) - 1;
    valid_ = pending_ > 0;
    // The second byte's range after the leads that would start an overlong form, a surrogate or
    // a value beyond U+10FFFF.
    if (b == 0xE0) low_ = 0xA0;
    if (b == 0xED) high_ = 0x9F;
    if (b == 0xF0) low_ = 0x90;
    if (b == 0xF4) high_ = 0x8F;
  }
}

void Utf8Checker::finish() {
  // Catches a sequence cut off by the end of the last piece.
  if (pending_ > 0) valid_ = false;
}

}  // namespace sw
