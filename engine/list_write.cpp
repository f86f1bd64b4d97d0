/*
 * Maps a list format's name to the format and its digest algorithm, and writes a list's header and
 * one line for each file. kFormats is indexed by each format's value, so listAlgorithm reads a row
 * directly. SFV lines give the name first and the value in upper-case hex, without escapes. The
 * other formats give lower-case hex, two blanks and then the name, which is escaped as coreutils
 * does when the style asks for it.
 */
#include "engine/list_write.h"

#include <algorithm>

namespace sw {
namespace {

struct FormatRow {
  ListFormat format;
  std::string_view name;
  DigestAlgorithm algorithm;
};
constexpr FormatRow kFormats[] = {
    {ListFormat::kMd5sum, "md5sum", DigestAlgorithm::kMd5},
    {ListFormat::kSha1sum, "sha1sum", DigestAlgorithm::kSha1},
    {ListFormat::kSha256sum, "sha256sum", DigestAlgorithm::kSha256},
    {ListFormat::kSha512sum, "sha512sum", DigestAlgorithm::kSha512},
    {ListFormat::kSfv, "sfv", DigestAlgorithm::kCrc32},
};
static_assert(
    [] {
      for (size_t i = 0; i < std::size(kFormats); ++i) {
        if (static_cast<size_t>(kFormats[i].format) != i) return false;
      }
      return true;
    }(),
    "the row of a format stands at its value");

bool holdsLineBreak(std::string_view name) {
  return name.find_first_of("\r\n") != std::string_view::npos;
}

// The name as the list writes it, and whether the line must start with "\" (coreutils: names
// with "\", LF or CR are escaped, and the leading "\" tells a reader to undo it).
std::string listedName(std::string_view name, const ListStyle& style, bool* escaped) {
  *escaped = style.escapeNames && name.find_first_of("\\\r\n") != std::string_view::npos;
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    // The separator is handled first, so with backslashSeparators a '/' becomes one unescaped
    // backslash even when escaping is on.
    if (c == '/' && style.backslashSeparators) {
      out += '\\';
    } else if (*escaped && c == '\\') {
      out += "\\\\";
    } else if (*escaped && c == '\n') {
      out += "\\n";
    } else if (*escaped && c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

std::string upperHex(std::span<const uint8_t> value) {
  std::string hex = lowerHex(value);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) {
    // Only the letters a to f change, so "9f3c" becomes "9F3C".
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return hex;
}

}  // namespace

std::optional<ListFormat> listFormatNamed(std::string_view name) {
  for (const FormatRow& row : kFormats) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

DigestAlgorithm listAlgorithm(ListFormat format) {
  // format must have a row in kFormats, since no search or bounds check is made here.
  return kFormats[static_cast<size_t>(format)].algorithm;
}

std::string listHeader(ListFormat format, const ListStyle& style) {
  // Only SFV lists get a header line; every other format gets an empty string.
  if (format != ListFormat::kSfv) return {};
  std::string header = "; Written by Sumwarden";
  header += style.lineEnd;
  return header;
}

std::optional<std::string> listLine(ListFormat format, std::string_view name,
                                    std::span<const uint8_t> value, const ListStyle& style) {
  if (format == ListFormat::kSfv) {
    // SFV has no escapes, and a reader takes a line that starts with ';' as a comment, so such
    // names cannot be listed.
    if (holdsLineBreak(name) || name.starts_with(';')) return std::nullopt;
    // Escaping is dropped, but the line end and the separator choice are kept.
    const ListStyle plain{.lineEnd = style.lineEnd,
                          .escapeNames = false,
                          .backslashSeparators = style.backslashSeparators};
    bool escaped = false;
    std::string line = listedName(name, plain, &escaped);
    line += ' ';
    line += upperHex(value);
    line += style.lineEnd;
    return line;
  }
  // Built by appending: "\\" + text makes GCC 12 at -O3 warn of an overlapping copy that cannot
  // happen (-Wrestrict).
  bool escaped = false;
  const std::string listed = listedName(name, style, &escaped);
  // The leading backslash tells a reader to undo escapes. For the name "a" LF "b", the line is a
  // backslash, the hex, two blanks and then "a\nb" with a literal backslash.
  std::string line = escaped ? "\\" : "";
  line += lowerHex(value);
  line += "  ";
  line += listed;
  line += style.lineEnd;
  return line;
}

}  // namespace sw
