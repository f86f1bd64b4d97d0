// Two files that exist but cannot be read to their end: one whose open is refused (error 13, as a
// permission or another program's lock refuses it) and one whose reads fail from its second
// chunk on (error 5, as a bad sector fails them). The faults hold while the object lives.
#pragma once

#include <utility>

#include "engine/hashing/file_hash.h"
#include "platform/input_file.h"

namespace sw::test {

class FaultyFiles : public FileFaultHook {
 public:
  FaultyFiles(Text refusedPath, Text failingPath)
      : refused(std::move(refusedPath)), failing(std::move(failingPath)) {
    installFileFaultHook(this);
  }
  ~FaultyFiles() override { installFileFaultHook(nullptr); }

  SysError openFault(const Text& path) override { return path == refused ? 13 : 0; }
  SysError readFault(const Text& path, uint64_t position) override {
    return path == failing && position >= static_cast<uint64_t>(kChunkSize) ? 5 : 0;
  }

  const Text refused, failing;
};

}  // namespace sw::test
