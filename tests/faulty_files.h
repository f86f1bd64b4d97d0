// Two files that exist but cannot be read to their end: one whose open is refused (by default
// error 13, as a permission or another program's lock refuses it) and one whose reads fail from
// its second chunk on, or from byte failFrom (by default error 5, as a bad sector fails them).
// The faults hold while the object lives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/hashing/file_hash.h"
#include "platform/input_file.h"

namespace sw::test {

class FaultyFiles : public FileFaultHook {
 public:
  FaultyFiles(Text refusedPath, Text failingPath, SysError refusal = 13, SysError readError = 5,
              uint64_t failFrom = static_cast<uint64_t>(kChunkSize))
      : refused(std::move(refusedPath)),
        failing(std::move(failingPath)),
        refusal_(refusal),
        readError_(readError),
        failFrom_(failFrom) {
    installFileFaultHook(this);
  }
  ~FaultyFiles() override { installFileFaultHook(nullptr); }

  SysError openFault(const Text& path) override { return path == refused ? refusal_ : 0; }
  SysError readFault(const Text& path, uint64_t position) override {
    return path == failing && position >= failFrom_ ? readError_ : 0;
  }

  const Text refused, failing;

 private:
  const SysError refusal_, readError_;
  const uint64_t failFrom_;
};

// A file whose size another program changes while it is read: after its first read, the file is
// cut or lengthened (with zeros) to newSize, once. Holds while the object lives.
class ResizedWhileRead : public FileFaultHook {
 public:
  ResizedWhileRead(Text resizedPath, uint64_t resizedTo)
      : path(std::move(resizedPath)), newSize(resizedTo) {
    installFileFaultHook(this);
  }
  ~ResizedWhileRead() override { installFileFaultHook(nullptr); }

  SysError openFault(const Text&) override { return 0; }
  SysError readFault(const Text& p, uint64_t position) override {
    if (p == path && position > 0 && !resized) {
      resized = true;
      std::error_code ec;
      std::filesystem::resize_file(std::filesystem::path(path), newSize, ec);
      EXPECT_FALSE(ec) << ec.message();
    }
    return 0;
  }

  const Text path;
  const uint64_t newSize;
  bool resized = false;
};

}  // namespace sw::test
