// The lines of the checksum lists that other tools read: the md5sum family (the digest in
// lower-case hex, two spaces, the name) and SFV (the name, a space, the CRC-32 in eight
// upper-case digits; ";" starts a comment). Names and lines are UTF-8.
//
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/hashing/digests.h"
#include "platform/list_style.h"
#include "platform/paths.h"

namespace sw {

enum class ListFormat : uint8_t { kMd5sum, kSha1sum, kSha256sum, kSha512sum, kSfv };

// The format of a name as the command line gives it ("md5sum", "sha1sum", "sha256sum",
// "sha512sum", "sfv"); nullopt for another.
std::optional<ListFormat> listFormatNamed(std::string_view name);

// The format a list's file name asks for: its extension (.md5, .sha1, .sha256, .sha512, .sfv)
// or a name such as SHA256SUMS, in any case; nullopt for another name.
std::optional<ListFormat> listFormatOfFileName(std::string_view fileName);

// The digest whose value a format's lines carry.
DigestAlgorithm listAlgorithm(ListFormat format);

// What comes before the first line: nothing, or for SFV a comment line.
std::string listHeader(ListFormat format, const ListStyle& style);

// The line of one file, its line end included: the name as given, in UTF-8, and the value of
// listAlgorithm(format). nullopt when the format cannot hold the name: SFV has no escape for a
// line break, and reads a line that starts with ";" as a comment.
std::optional<std::string> listLine(ListFormat format, std::string_view name,
                                    std::span<const uint8_t> value, const ListStyle& style);

// The name that a list at listPath gives the file at filePath (both full paths, UTF-8): the path
// relative to the list's folder when the file lies below it, else the whole path.
std::string nameInList(std::string_view listPath, std::string_view filePath, PathRules rules);

}  // namespace sw
