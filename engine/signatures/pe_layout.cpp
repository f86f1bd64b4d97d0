/*
 * Finds the file offsets in a PE image that Authenticode leaves out, and splits a certificate
 * table into its entries. readPeLayout follows the DOS header to the PE signature, the file header
 * and the optional header; every read goes through ByteSource::readAt, so a short file gives
 * nullopt rather than a bad read. walkCertificateTable only slices spans out of bytes already in
 * memory.
 */
#include "engine/signatures/pe_layout.h"

namespace sw {
namespace {

// The headers of a PE image lie in its first bytes; e_lfanew beyond this is not followed.
constexpr uint64_t kMaxHeaderOffset = 64 * 1024;
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint32_t kCertificateDirectory = 4;
constexpr uint32_t kWinCertificateHeader = 8;

// Little-endian, as PE fields are stored; false when the source cannot supply both bytes.
bool read16(pe::ByteSource& s, uint64_t offset, uint16_t& v) {
  uint8_t b[2];
  if (!s.readAt(offset, b, 2)) return false;
  v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool read32(pe::ByteSource& s, uint64_t offset, uint32_t& v) {
  uint8_t b[4];
  if (!s.readAt(offset, b, 4)) return false;
  v = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  return true;
}

uint32_t get32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
         (uint32_t{b[at + 3]} << 24);
}

}  // namespace

std::optional<PeLayout> readPeLayout(pe::ByteSource& s) {
  uint16_t mz = 0;
  uint32_t lfanew = 0, signature = 0;
  if (!read16(s, 0, mz) || mz != 0x5A4D || !read32(s, 0x3C, lfanew)) return std::nullopt;
  // lfanew is capped before it is used, so a huge offset in a hostile header is never followed.
  if (lfanew > kMaxHeaderOffset || !read32(s, lfanew, signature) || signature != 0x00004550) {
    return std::nullopt;
  }
  // Offsets are summed in 64 bits. Example, PE32 with lfanew 128: file header at 132, optional
  // header at 152, count field at 244, directories at 248, entry 4 at 280, checksum at 216. For
  // PE32+ the count field moves to 260 and entry 4 to 296.
  const uint64_t fileHeader = uint64_t{lfanew} + 4;
  const uint64_t optional = fileHeader + 20;
  uint16_t optionalSize = 0, magic = 0;
  if (!read16(s, fileHeader + 16, optionalSize) || !read16(s, optional, magic)) return std::nullopt;
  if (magic != kMagicPe32 && magic != kMagicPe32Plus) return std::nullopt;

  // PE32 and PE32+ differ in the width of four fields before the directories.
  const uint64_t countField = optional + (magic == kMagicPe32 ? 92 : 108);
  const uint64_t directories = countField + 4;
  uint32_t directoryCount = 0;
  // A directory count that does not reach entry 4 leaves no slot for a certificate table, so the
  // image is not taken as PE here.
  if (!read32(s, countField, directoryCount) || directoryCount <= kCertificateDirectory) {
    return std::nullopt;
  }
  PeLayout layout;
  layout.checksumField = optional + 64;
  layout.certificateEntry = directories + 8 * kCertificateDirectory;
  // Entry 4 must also lie inside the optional-header size that the file header declares.
  if (layout.certificateEntry + 8 > optional + optionalSize) return std::nullopt;
  uint32_t tableOffset = 0, tableSize = 0;
  if (!read32(s, layout.certificateEntry, tableOffset) ||
      !read32(s, layout.certificateEntry + 4, tableSize)) {
    return std::nullopt;
  }
  if (tableOffset == 0 || tableSize == 0) return layout;
  layout.tableOffset = tableOffset;
  layout.tableSize = tableSize;
  const uint64_t headersEnd = layout.certificateEntry + 8;
  // A damaged table still records its offset and size; hasTable then reports false.
  layout.tableDamaged = tableSize > kMaxCertificateTable || tableOffset < headersEnd ||
                        uint64_t{tableOffset} + tableSize > s.size();
  return layout;
}

std::optional<PeLayout> readPeLayout(std::span<const uint8_t> image) {
  pe::SpanSource source(image.data(), image.size());
  return readPeLayout(source);
}

CertificateTable walkCertificateTable(std::span<const uint8_t> table) {
  CertificateTable out;
  size_t at = 0;
  // With fewer than 8 bytes left the walk ends without marking damage, so trailing bytes too short
  // for a header are ignored.
  while (table.size() - at >= kWinCertificateHeader) {
    const uint32_t length = get32(table, at);
    if (length < kWinCertificateHeader || length > table.size() - at) {
      out.damaged = true;
      break;
    }
    out.entries.push_back(
        {.revision = static_cast<uint16_t>(table[at + 4] | (table[at + 5] << 8)),
         .type = static_cast<uint16_t>(table[at + 6] | (table[at + 7] << 8)),
         .content = table.subspan(at + kWinCertificateHeader, length - kWinCertificateHeader)});
    // Entries start on 8-byte boundaries; the padding of the last one may be missing.
    const size_t padded = (size_t{length} + 7) & ~size_t{7};
    // Example: a length of 1234 rounds up to 1240; the walk stops once 1240 or fewer bytes remain
    // from at, since no further header could follow.
    if (padded >= table.size() - at) break;
    at += padded;
  }
  return out;
}

}  // namespace sw
