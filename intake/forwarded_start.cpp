/*
 * Encodes and decodes the WM_COPYDATA payload of a forwarded start: a 16-byte header of magic,
 * kind and deadline, then each path as UTF-16LE units ended by a zero unit. Decoding checks every
 * rule that the encoder keeps and returns nullopt at the first one broken.
 */
#include "intake/forwarded_start.h"

#include <algorithm>
#include <iterator>

namespace sw {
namespace {

constexpr uint8_t kMagic[4] = {'S', 'W', 'F', '1'};
constexpr size_t kHeaderSize = 16;

void putLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  // Byte i carries bits 8i to 8i+7, so value 0x0102 with bytes=2 is written as 02 01.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t littleEndian(std::span<const uint8_t> bytes) {
  uint64_t value = 0;
  // Reads from the last byte down, so the span {02, 01} gives 0x0102; every span passed here is 2,
  // 4 or 8 bytes, which fits uint64_t.
  for (size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

std::vector<uint8_t> encodeForwardedStart(const ForwardedStart& start) {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  putLittleEndian(out, static_cast<uint32_t>(start.kind), 4);
  putLittleEndian(out, start.deadline, 8);
  for (const std::u16string& path : start.paths) {
    for (char16_t unit : path) putLittleEndian(out, unit, 2);
    putLittleEndian(out, 0, 2);
  }
  return out;
}

std::optional<ForwardedStart> decodeForwardedStart(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize ||
      !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    return std::nullopt;
  ForwardedStart start;
  const uint64_t kind = littleEndian(bytes.subspan(4, 4));
  if (kind != static_cast<uint32_t>(ForwardedStart::Kind::kRun) &&
      kind != static_cast<uint32_t>(ForwardedStart::Kind::kList)) {
    return std::nullopt;
  }
  start.kind = static_cast<ForwardedStart::Kind>(kind);
  start.deadline = littleEndian(bytes.subspan(8, 8));
  const std::span<const uint8_t> text = bytes.subspan(kHeaderSize);
  // An odd byte count cannot be made of whole UTF-16 units.
  if (text.size() % 2 != 0) return std::nullopt;
  std::u16string path;
  for (size_t at = 0; at < text.size(); at += 2) {
    const auto unit = static_cast<char16_t>(littleEndian(text.subspan(at, 2)));
    if (unit != 0) {
      path.push_back(unit);
      continue;
    }
    // A zero unit at the start or right after another one would make an empty path, and that is
    // refused rather than skipped.
    if (path.empty()) return std::nullopt;
    start.paths.push_back(std::move(path));
    path.clear();
  }
  if (!path.empty() || start.paths.empty()) return std::nullopt;  // unended, or nothing at all
  // A list start must name exactly one path, while a run takes any number above zero.
  if (start.kind == ForwardedStart::Kind::kList && start.paths.size() != 1) return std::nullopt;
  return start;
}

}  // namespace sw
