// sumwarden-cli --format: a checksum list of files (engine/lists/list_write.h) written to a stream,
// the files hashed two at a time (engine/hashing/file_sequence.h) and their lines written by the
// engine's list writer, their lines in the order given.
#pragma once

#include <cstdio>
#include <vector>

#include "base/sys_error.h"
#include "engine/hashing/file_sequence.h"
#include "engine/lists/list_write.h"
#include "platform/named_path.h"

namespace sw {

struct ListOutcome {
  // Entries without a line: they could not be read, or the format cannot hold their names.
  // Each got a line on stderr.
  int unwritten = 0;
  // Not 0 when the list could not be written: no file was read after the failed write.
  SysError writeError = 0;
};

// Writes the list of files to out (the header, then a line for every file that could be read)
// and flushes it. progress, when given (a terminal's stderr), shows the progress line
// (cli/console_progress.h); to a terminal each line is written as its file has been read.
ListOutcome writeChecksumList(ListFormat format, const std::vector<NamedPath>& files,
                              std::FILE* out, int threads = kBatchThreads,
                              std::FILE* progress = nullptr);

}  // namespace sw
