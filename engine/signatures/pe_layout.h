// Where the parts of a PE image that an Authenticode digest leaves out lie: the checksum field
// of the optional header, the certificate-table entry of the data directories, and the
// certificate table itself; and the walk to them from the DOS header. Pure parsing of outside
// bytes: every read is bounds-checked and every sum done in 64 bits, so a hostile header gives
// "not a PE image" or a damaged table, never a bad read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/text.h"
#include "platform/pe_version.h"

namespace sw {

// The largest certificate table that is read; a larger one counts as damaged.
inline constexpr uint32_t kMaxCertificateTable = 16 * 1024 * 1024;

struct PeLayout {
  uint64_t checksumField = 0;     // file offset of the 4-byte CheckSum
  uint64_t certificateEntry = 0;  // file offset of data directory 4 (8 bytes: offset, size)
  // The certificate table as the directory gives it: a file offset (not an RVA) and a size;
  // both 0 when the image has none.
  uint64_t tableOffset = 0;
  uint32_t tableSize = 0;
  // The directory names a table that does not lie inside the file after the headers, or one
  // larger than kMaxCertificateTable.
  bool tableDamaged = false;

  bool hasTable() const { return tableSize != 0 && !tableDamaged; }
};

// The layout of the image in source, or nullopt when it is not a PE image (no MZ header, no
// "PE\0\0", an unknown optional-header magic, or a directory too short to hold entry 4).
std::optional<PeLayout> readPeLayout(pe::ByteSource& source);

// The same over bytes in memory.
std::optional<PeLayout> readPeLayout(std::span<const uint8_t> image);

// One WIN_CERTIFICATE of a certificate table.
struct CertificateEntry {
  uint16_t revision = 0;
  uint16_t type = 0;  // kCertTypePkcsSignedData for an Authenticode signature
  std::span<const uint8_t> content;
};
inline constexpr uint16_t kCertTypePkcsSignedData = 0x0002;

struct CertificateTable {
  std::vector<CertificateEntry> entries;
  // An entry whose length runs past the table or is shorter than its own header ended the walk.
  bool damaged = false;
};

// The entries of a certificate table, each starting on an 8-byte boundary from the table's
// start. The spans point into table.
CertificateTable walkCertificateTable(std::span<const uint8_t> table);

}  // namespace sw
