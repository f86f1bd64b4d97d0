// CRC-32 of zip, PNG and ISO-HDLC (reflected polynomial 0xEDB88320, initial register
// 0xFFFFFFFF, final complement) over a stream fed in pieces.
//
// The routines keep no state: the table and the register belong to the caller. updateCrc gives
// exactly what the byte loop over the caller's table gives, but goes faster with tables and
// instructions of its own (see crc32_paths.h).
// Call order: buildCrcTable, startCrc, any number of updateCrc, finishCrc.
//
// The hashing pass takes the CRC-32 as one of its digests (createCrc32Digest), which needs no
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/digest.h"

namespace sw {

inline constexpr int kCrcTableEntries = 256;

void buildCrcTable(uint32_t* crcTable);
void startCrc(uint32_t* crcValue);
// Folds length bytes, in order, into crcValue. With length 0 it reads no data.
void updateCrc(const uint32_t* crcTable, const uint8_t* data, uint32_t length, uint32_t* crcValue);
void finishCrc(uint32_t* crcValue);

// What updateCrc does, without the table: the register after length more bytes, by the fastest
// way this processor has. With length 0 it reads no data.
uint32_t foldCrc(uint32_t crcValue, const uint8_t* data, size_t length);

// A running CRC-32. Its value is the four bytes of the finished register, most significant
// first (0xCBF43926 gives CB F4 39 26).
std::unique_ptr<Digest> createCrc32Digest();

}  // namespace sw
