#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "cli/console.h"

namespace sw {
namespace {

void clearErrors() {
  errno = 0;
  _doserrno = 0;
}

// The C runtime keeps the system's error of its failed call in _doserrno; a write it refuses
// before calling the system (or one that wrote nothing without an error) leaves only errno.
SysError lastError() {
  if (_doserrno != 0) return static_cast<SysError>(_doserrno);
  switch (errno) {
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    default:
      return ERROR_WRITE_FAULT;
  }
}

}  // namespace

void setBinaryStdout() {
  _setmode(_fileno(stdout), _O_BINARY);
}

void setBinaryStdin() {
  _setmode(_fileno(stdin), _O_BINARY);
}

bool stderrIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

SysError writeStream(std::FILE* stream, std::string_view bytes) {
  clearErrors();
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return 0;
  return lastError();
}

SysError flushStream(std::FILE* stream) {
  clearErrors();
  return std::fflush(stream) == 0 ? 0 : lastError();
}

// A pipe whose reader has closed its end refuses writes with one of these (Windows gives the
// first two, Wine the third).
bool isBrokenPipe(SysError error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
}

const char* textLineEnd() {
  return "\r\n";
}

}  // namespace sw
