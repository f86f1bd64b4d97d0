#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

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

bool stdoutIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

bool stdoutAndStderrShareATerminal() {
  struct stat out, err;
  return stdoutIsTerminal() && stderrIsTerminal() && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

int stderrColumns() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// The signal is blocked in every thread and taken by sigwait on a thread of its own, where the
// handler may do what a signal handler may not (take the stream locks).
void onInterrupt(void (*handler)()) {
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  std::thread([set, handler] {
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    handler();
    _exit(kInterruptedStatus);
  }).detach();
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
