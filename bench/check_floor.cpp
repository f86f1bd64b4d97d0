// The least time in which two threads can check the files of a BLAKE3 list, whatever the
// program: how long the kernel takes to copy the files out of the page cache alone, BLAKE3 alone
// over the same number of bytes already in memory, the two together as sumwarden-cli does them
// (each thread reads a whole file in 64 KiB blocks and hashes each block while it is in the
// cache), and BLAKE3 over the files mapped into memory, as b3sum reads them. Not a test: run it
// by hand or from bench/run.sh on a quiet machine, with the files in the page cache.
// Usage: check_floor RUNS FILE...
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "engine/hashing/blake3_digest.h"

namespace {

constexpr size_t kBlock = 64 << 10;

// Runs work(file) for every file on `threads` threads, each taking the next file not yet taken.
void onThreads(int threads, size_t files, const std::function<void(size_t, uint8_t*)>& work) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      std::vector<uint8_t> block(kBlock);
      for (size_t i; (i = next.fetch_add(1)) < files;) work(i, block.data());
    });
  }
  for (std::thread& t : pool) t.join();
}

// Reads the file in blocks, giving each to use; false when it cannot be read.
bool readBlocks(const char* path, uint8_t* block, const std::function<void(size_t)>& use) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t got;
  while ((got = read(fd, block, kBlock)) > 0) use(static_cast<size_t>(got));
  close(fd);
  return got == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: check_floor RUNS FILE...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::vector<const char*> files(argv + 2, argv + argc);
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<size_t> sizes;
  size_t total = 0;
  for (const char* f : files) {
    struct stat st {};
    if (stat(f, &st) != 0) {
      std::perror(f);
      return 1;
    }
    sizes.push_back(static_cast<size_t>(st.st_size));
    total += sizes.back();
  }
  std::atomic<bool> failed{false};
  const std::vector<uint8_t> inMemory = sw::bench::randomBuffer(kBlock);

  const double readAlone = sw::bench::bestSeconds(runs, [&] {
    onThreads(threads, files.size(), [&](size_t i, uint8_t* block) {
      if (!readBlocks(files[i], block, [](size_t) {})) failed = true;
    });
  });
  const double hashAlone = sw::bench::bestSeconds(runs, [&] {
    onThreads(threads, files.size(), [&](size_t i, uint8_t*) {
      sw::Blake3Digest digest;
      for (size_t done = 0; done < sizes[i]; done += kBlock) {
        digest.update({inMemory.data(), std::min(kBlock, sizes[i] - done)});
      }
      (void)digest.finish();
    });
  });
  const double readAndHash = sw::bench::bestSeconds(runs, [&] {
    onThreads(threads, files.size(), [&](size_t i, uint8_t* block) {
      sw::Blake3Digest digest;
      if (!readBlocks(files[i], block, [&](size_t got) { digest.update({block, got}); })) {
        failed = true;
      }
      (void)digest.finish();
    });
  });
  const double mappedAndHash = sw::bench::bestSeconds(runs, [&] {
    onThreads(threads, files.size(), [&](size_t i, uint8_t*) {
      sw::Blake3Digest digest;
      const int fd = open(files[i], O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        failed = true;
        return;
      }
      if (sizes[i] > 0) {
        void* mapped = mmap(nullptr, sizes[i], PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
          failed = true;
        } else {
          digest.update({static_cast<const uint8_t*>(mapped), sizes[i]});
          munmap(mapped, sizes[i]);
        }
      }
      close(fd);
      (void)digest.finish();
    });
  });
  if (failed) {
    std::fprintf(stderr, "check_floor: a file could not be read\n");
    return 1;
  }
  std::printf("%zu files, %.1f MiB, %d threads, best of %d runs\n", files.size(),
              static_cast<double>(total) / (1 << 20), threads, runs);
  std::printf("  read alone (64 KiB blocks)        %.3f s\n", readAlone);
  std::printf("  BLAKE3 alone (bytes in memory)    %.3f s\n", hashAlone);
  std::printf("  read + BLAKE3 (as sumwarden-cli)  %.3f s\n", readAndHash);
  std::printf("  mapped + BLAKE3 (as b3sum)        %.3f s\n", mappedAndHash);
  return 0;
}
