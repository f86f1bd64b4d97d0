/*
 * Builds the text of checksum lists and works out which list format a format name or a list's file
 * name picks. The format table is built once, and every lookup walks it in that order, so the
 * first row that fits wins. listLine turns one name and digest into a line in the row's form, or
 * refuses a name that form cannot hold; ChecksumListWriter::line wraps it and counts lines written
 * and left out. nameInList makes a file's path relative to the list's folder when the file lies
 * below it.
 */
#include "engine/lists/list_write.h"

#include <vector>

namespace sw {
namespace {

// The formats in the order offered: the rows of each list form in turn.
std::vector<ListFormat> orderedFormats() {
  // Grouped by form first (sum, tag, SFV), then in digestRows order within each form.
  std::vector<ListFormat> formats;
  for (ListForm form : {ListForm::kSum, ListForm::kTag, ListForm::kSfv}) {
    for (const DigestRow& row : digestRows()) {
      if (hasListFormat(row) && row.listForm == form) formats.push_back({row.algorithm});
    }
  }
  return formats;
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
  // A '/' becomes a lone '\' even in an escaped name, while a '\' already in the name is doubled:
  // "a/b\c" with both options gives "a\b\\c".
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

}  // namespace

std::span<const ListFormat> listFormats() {
  static const std::vector<ListFormat> formats = orderedFormats();
  return formats;
}

std::optional<ListFormat> listFormatNamed(std::string_view name) {
  for (const ListFormat format : listFormats()) {
    if (name == digestRow(format.algorithm).formatName) return format;
  }
  return std::nullopt;
}

std::optional<ListFormat> listFormatOfFileName(std::string_view fileName) {
  // Both separators are stripped whatever the platform, leaving only the file's own name.
  const size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  // The last dot decides, so "x.tar.sha256" is judged by "sha256"; a name without a dot can match
  // only a SUMS name.
  const size_t dot = fileName.rfind('.');
  const auto named = [&](std::string_view name) {
    // An empty name never matches, so a row without that name is passed over.
    if (name.empty()) return false;
    // A SUMS name must be the whole file name, ASCII case ignored: "sha256sums" matches
    // "SHA256SUMS".
    if (name.ends_with("SUMS")) return equalIgnoringAsciiCase(fileName, name);
    return dot != std::string_view::npos && equalIgnoringAsciiCase(fileName.substr(dot + 1), name);
  };
  // The names a row writes decide before those it only reads (.sha3 is SHA3-256's).
  for (const ListFormat format : listFormats()) {
    const DigestRow& row = digestRow(format.algorithm);
    if (named(row.listExtension) || named(row.sumsName)) return format;
  }
  for (const ListFormat format : listFormats()) {
    for (std::string_view name : digestRow(format.algorithm).otherListNames) {
      if (named(name)) return format;
    }
  }
  return std::nullopt;
}

std::string joinedListExtensions(std::string_view prefix, std::string_view between,
                                 std::string_view beforeLast) {
  const std::span<const ListFormat> formats = listFormats();
  std::string joined;
  for (size_t k = 0; k < formats.size(); ++k) {
    // beforeLast goes before the final item and between before the others; with one format nothing
    // is inserted.
    if (k > 0) joined += k + 1 == formats.size() ? beforeLast : between;
    joined += prefix;
    joined += digestRow(formats[k].algorithm).listExtension;
  }
  return joined;
}

DigestAlgorithm listAlgorithm(ListFormat format) {
  return format.algorithm;
}

std::string listHeader(ListFormat format, const ListStyle& style) {
  // Only SFV lists get a header; the others start with their first line.
  if (digestRow(format.algorithm).listForm != ListForm::kSfv) return {};
  std::string header = "; Written by Sumwarden";
  header += style.lineEnd;
  return header;
}

std::optional<std::string> listLine(ListFormat format, std::string_view name,
                                    std::span<const uint8_t> value, const ListStyle& style) {
  if (digestRow(format.algorithm).listForm == ListForm::kSfv) {
    // SFV has no escapes, so a line break, or a leading ';' like the header's comment line, makes
    // the name unwritable.
    if (holdsLineBreak(name) || name.starts_with(';')) return std::nullopt;
    // Escaping is off but separator conversion stays, so escaped always comes back false here.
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
  // Names as xxhsum writes them, unescaped: it has no escape for a line break.
  const DigestRow& row = digestRow(format.algorithm);
  ListStyle rowStyle = style;
  // Such rows refuse line breaks but write backslashes as they are, with no leading "\".
  if (row.nameEscapes == NameEscapes::kNone) {
    if (holdsLineBreak(name)) return std::nullopt;
    rowStyle.escapeNames = false;
  }
  // Built by appending: "\\" + text makes GCC 12 at -O3 warn of an overlapping copy that cannot
  // happen (-Wrestrict).
  bool escaped = false;
  const std::string listed = listedName(name, rowStyle, &escaped);
  std::string line = escaped ? "\\" : "";
  // Tag form gives "TAG (name) = hex"; sum form gives "hex  name" with two spaces.
  if (row.listForm == ListForm::kTag) {
    line += row.tags[0];
    line += " (";
    line += listed;
    line += ") = ";
    line += lowerHex(value);
  } else {
    line += lowerHex(value);
    line += "  ";
    line += listed;
  }
  line += style.lineEnd;
  return line;
}

std::string ChecksumListWriter::line(std::string_view name, std::span<const uint8_t> value,
                                     LeftOut* why) {
  // An empty value is kNoValue without calling listLine; a refused name is kName. Both return "",
  // so appending it adds nothing.
  LeftOut reason = LeftOut::kNoValue;
  std::optional<std::string> text;
  if (!value.empty()) {
    text = listLine(format_, name, value, style_);
    reason = text ? LeftOut::kNone : LeftOut::kName;
  }
  if (why != nullptr) *why = reason;
  if (!text) {
    ++leftOut_;
    return {};
  }
  ++listed_;
  return std::move(*text);
}

std::string nameInList(std::string_view listPath, std::string_view filePath, PathRules rules) {
  // folderEnd stops just past the last separator, so "/d/l.sha256" keeps the folder "/d/".
  size_t folderEnd = listPath.size();
  while (folderEnd > 0 && !isSeparator(listPath[folderEnd - 1], rules)) --folderEnd;
  const std::string_view folder = listPath.substr(0, folderEnd);
  if (folder.empty() || filePath.size() <= folder.size()) return std::string(filePath);
  for (size_t i = 0; i < folder.size(); ++i) {
    const char a = folder[i], b = filePath[i];
    // Either separator matches the other, and with ignoreCase ASCII letters compare lowered: "/d/"
    // against "/D/x" gives "x".
    const bool same = a == b || (isSeparator(a, rules) && isSeparator(b, rules)) ||
                      (rules.ignoreCase && lowerAsciiChar(a) == lowerAsciiChar(b));
    if (!same) return std::string(filePath);
  }
  // The rest after the folder: "/d/sub/f" with list "/d/l" gives "sub/f".
  return std::string(filePath.substr(folder.size()));
}

}  // namespace sw
