// Helpers for tests that work on real files.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/text.h"
#include "engine/hashing/blake2b.h"
#include "engine/hashing/digests.h"
#include "engine/hashing/keccak.h"

namespace sw::test {

// A calendar date and time as the C library's broken-down time (daylight saving not set).
inline std::tm calendarTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a name inside the folder, as a Text in the code page.
  Text text(std::string_view name) const;
  // Writes a file of the given bytes and returns its path as a Text. The name is in the code
  // page and may hold any character it can.
  Text write(std::string_view name, std::string_view bytes) const;
  // Makes a folder and returns its path.
  Text folder(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// Writes bytes to the file at path, creating or truncating it; false when that fails.
bool writeFile(const Text& path, std::string_view bytes);
bool makeFolder(const Text& path);
// The whole content of a file ("" when it cannot be read).
std::string readFile(const Text& path);

// Sets a file's last-write time to a local date and time.
void setLocalWriteTime(const Text& path, int year, int month, int day, int hour, int minute,
                       int second);

// n bytes of a fixed pseudo-random pattern (the same for the same seed).
std::string patternBytes(size_t n, uint32_t seed = 1);

// The digest of bytes, fed in one piece, in the report's text form before its upper-case
// option ("" when the digest cannot be set up).
Text digestText(DigestAlgorithm algorithm, std::string_view bytes);

// A maker of a running digest, of the shape of a digest row's create.
using DigestMaker = std::unique_ptr<Digest> (*)(DigestProviders&);
// The engine's own SHA-3 and BLAKE2b of kBytes, whatever the system has, as makers.
template <size_t kBytes>
std::unique_ptr<Digest> ownSha3(DigestProviders&) {
  return std::make_unique<Sha3>(kBytes);
}
template <size_t kBytes>
std::unique_ptr<Digest> ownBlake2b(DigestProviders&) {
  return std::make_unique<Blake2b>(kBytes);
}

// The digest of data fed in pieces of the given size, as lower-case hex; "(not set up)" when
// the digest cannot be had.
std::string digestInPieces(DigestMaker make, DigestProviders& providers, std::string_view data,
                           size_t piece);

}  // namespace sw::test
