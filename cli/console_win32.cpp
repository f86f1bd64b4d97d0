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

bool stdoutIsTerminal() {
  return _isatty(_fileno(stdout)) != 0;
}

namespace {

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

void (*interruptHandler)() = nullptr;

// Runs on a thread the system starts for the event; the process ends here, so the system's
// next handler (which would end it without a word) is never reached.
BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      interruptHandler();
      TerminateProcess(GetCurrentProcess(), kInterruptedStatus);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// A process has one console: two of its handles that are consoles are the same one.
bool stdoutAndStderrShareATerminal() {
  return isConsole(STD_OUTPUT_HANDLE) && isConsole(STD_ERROR_HANDLE);
}

int stderrColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void onInterrupt(void (*handler)()) {
  interruptHandler = handler;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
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
