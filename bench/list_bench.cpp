// Writes a checksum list to stdout as sumwarden-cli --format does, with a chosen number of
// hashing threads, so that the batch of two threads can be timed against one.
// Usage: list_bench THREADS FORMAT PATH...      (folders stand for the files below them)
#include <cstdio>
#include <cstdlib>

#include "cli/arguments.h"
#include "cli/format_mode.h"
#include "platform/code_page.h"

int main(int argc, char** argv) {
  sw::initCodePage();
  const std::optional<sw::ListFormat> format =
      argc > 3 ? sw::listFormatNamed(argv[2]) : std::nullopt;
  if (!format) {
    std::fputs("usage: list_bench THREADS FORMAT PATH...\n", stderr);
    return 2;
  }
  std::vector<sw::NamedPath> paths = sw::commandArguments(argc, argv);
  paths.erase(paths.begin(), paths.begin() + 2);
  int problems = 0;
  const std::vector<sw::NamedPath> files = sw::filesToRead(paths, true, &problems);
  const sw::ListOutcome outcome = sw::writeChecksumList(*format, files, stdout, std::atoi(argv[1]));
  return outcome.writeError != 0 ? 3 : outcome.unwritten + problems == 0 ? 0 : 1;
}
