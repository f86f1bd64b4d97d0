#include "engine/lists/list_write.h"

#include <algorithm>

namespace sw {
namespace {

struct FormatRow {
  ListFormat format;
  std::string_view name;
  DigestAlgorithm algorithm;
  std::string_view extension;  // of a list's file name, after its "."
  std::string_view sumsName;   // a list's whole file name, "" when there is none
};
constexpr FormatRow kFormats[] = {
    {ListFormat::kMd5sum, "md5sum", DigestAlgorithm::kMd5, "md5", "md5sums"},
    {ListFormat::kSha1sum, "sha1sum", DigestAlgorithm::kSha1, "sha1", "sha1sums"},
    {ListFormat::kSha256sum, "sha256sum", DigestAlgorithm::kSha256, "sha256", "sha256sums"},
    {ListFormat::kSha512sum, "sha512sum", DigestAlgorithm::kSha512, "sha512", "sha512sums"},
    {ListFormat::kSfv, "sfv", DigestAlgorithm::kCrc32, "sfv", ""},
};
static_assert(
    [] {
      for (size_t i = 0; i < std::size(kFormats); ++i) {
        if (static_cast<size_t>(kFormats[i].format) != i) return false;
      }
      return true;
    }(),
    "the row of a format stands at its value");

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

bool isSeparator(char c, PathRules rules) {
  return c == '/' || (rules.backslashSeparates && c == '\\');
}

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

std::optional<ListFormat> listFormatOfFileName(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  for (const FormatRow& row : kFormats) {
    if (dot != std::string_view::npos &&
        sameIgnoringCase(fileName.substr(dot + 1), row.extension)) {
      return row.format;
    }
    if (!row.sumsName.empty() && sameIgnoringCase(fileName, row.sumsName)) return row.format;
  }
  return std::nullopt;
}

DigestAlgorithm listAlgorithm(ListFormat format) {
  return kFormats[static_cast<size_t>(format)].algorithm;
}

std::string listHeader(ListFormat format, const ListStyle& style) {
  if (format != ListFormat::kSfv) return {};
  std::string header = "; Written by Sumwarden";
  header += style.lineEnd;
  return header;
}

std::optional<std::string> listLine(ListFormat format, std::string_view name,
                                    std::span<const uint8_t> value, const ListStyle& style) {
  if (format == ListFormat::kSfv) {
    if (holdsLineBreak(name) || name.starts_with(';')) return std::nullopt;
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
  std::string line = escaped ? "\\" : "";
  line += lowerHex(value);
  line += "  ";
  line += listed;
  line += style.lineEnd;
  return line;
}

std::string nameInList(std::string_view listPath, std::string_view filePath, PathRules rules) {
  size_t folderEnd = listPath.size();
  while (folderEnd > 0 && !isSeparator(listPath[folderEnd - 1], rules)) --folderEnd;
  const std::string_view folder = listPath.substr(0, folderEnd);
  if (folder.empty() || filePath.size() <= folder.size()) return std::string(filePath);
  for (size_t i = 0; i < folder.size(); ++i) {
    const char a = folder[i], b = filePath[i];
    const bool same = a == b || (isSeparator(a, rules) && isSeparator(b, rules)) ||
                      (rules.ignoreCase && lowerAscii(a) == lowerAscii(b));
    if (!same) return std::string(filePath);
  }
  return std::string(filePath.substr(folder.size()));
}

}  // namespace sw
