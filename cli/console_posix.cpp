#include <unistd.h>

#include <cerrno>

#include "cli/console.h"

namespace sw {
namespace {

SysError lastError() {
  return static_cast<SysError>(errno != 0 ? errno : EIO);
}

}  // namespace

void setBinaryStdout() {}
void setBinaryStdin() {}

bool stderrIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

SysError writeStream(std::FILE* stream, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return 0;
  return lastError();
}

SysError flushStream(std::FILE* stream) {
  errno = 0;
  return std::fflush(stream) == 0 ? 0 : lastError();
}

// Only seen when SIGPIPE is ignored: by default the signal ends the program at that write.
bool isBrokenPipe(SysError error) {
  return error == EPIPE;
}

const char* textLineEnd() {
  return "\n";
}

}  // namespace sw
