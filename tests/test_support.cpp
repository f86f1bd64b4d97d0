/*
 * Shared test helpers: a uniquely named temporary folder that removes itself, paths built inside
 * it, a repeatable byte pattern, and digests fed whole or in pieces through the engine's digest
 * rows and makers.
 */
#include "tests/test_support.h"

#include "platform/paths.h"

#include <atomic>
#include <random>

namespace sw::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // Shared by every TempDir, so names made in one process differ even when random_device repeats a
  // value.
  static std::atomic<int> counter{0};
  std::random_device rd;
  for (;;) {
    path_ = fs::temp_directory_path() /
            ("sw-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // An existing name makes create_directory return false, and the loop tries the next name.
    if (fs::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing, even when the folder is already gone.
  fs::remove_all(path_, ec);
}

// The folder's own path is ASCII; the names below it are joined as bytes, so that they reach
// the file system in the code page.
Text TempDir::text(std::string_view name) const {
  return path_.string() + pathSeparator() + Text(name);
}

Text TempDir::write(std::string_view name, std::string_view bytes) const {
  const Text p = text(name);
  // The path is returned whether or not the write succeeded.
  writeFile(p, bytes);
  return p;
}

Text TempDir::folder(std::string_view name) const {
  const Text p = text(name);
  makeFolder(p);
  return p;
}

std::string patternBytes(size_t n, uint32_t seed) {
  std::string out(n, '\0');
  // Seed 0 still starts the state at 1, not at the 0 where xorshift would stay.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Each byte is the top 8 bits of the state after one 13, 17, 5 xorshift step.
    out[i] = static_cast<char>(x >> 24);
  }
  return out;
}

Text digestText(DigestAlgorithm algorithm, std::string_view bytes) {
  DigestProviders providers;
  const DigestRow& row = digestRow(algorithm);
  const std::unique_ptr<Digest> digest = row.create(providers);
  if (!digest) return "";
  digest->update({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  return row.text(digest->finish());
}

std::string digestInPieces(DigestMaker make, DigestProviders& providers, std::string_view data,
                           size_t piece) {
  const std::unique_ptr<Digest> digest = make(providers);
  if (!digest) return "(not set up)";
  // substr clamps the last piece: 10 bytes in pieces of 4 go in as 4, 4 and 2, and empty data
  // feeds nothing.
  for (size_t at = 0; at < data.size(); at += piece) {
    const std::string_view part = data.substr(at, piece);
    digest->update({reinterpret_cast<const uint8_t*>(part.data()), part.size()});
  }
  return lowerHex(digest->finish());
}

}  // namespace sw::test
