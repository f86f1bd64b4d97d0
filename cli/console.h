// What the console front end needs of the platform's console.
#pragma once

#include <cstdio>
#include <string_view>

#include "base/sys_error.h"

namespace sw {

// Puts stdout in binary mode, so that "\r\n" reaches it unchanged.
void setBinaryStdout();

// Puts stdin in binary mode, so that a list read from it keeps its bytes.
void setBinaryStdin();

// True when stderr is a terminal; when stdout is one.
bool stderrIsTerminal();
bool stdoutIsTerminal();
// True when stdout and stderr are the same terminal, where a line drawn on stderr and one
// written to stdout meet.
bool stdoutAndStderrShareATerminal();
// The width in columns of the terminal that stderr is, or 0 when it cannot be told.
int stderrColumns();

// Ctrl-C (on Windows also Ctrl-Break and closing the console) ends the program: handler runs
// once, on a thread of its own while the others go on, then the process ends with status 130.
// To be called once, before the program starts any thread (the POSIX signal is taken on a
// thread of its own, and the others must not take it). A program started with the signal
// ignored (nohup, a background job) keeps ignoring it.
void onInterrupt(void (*handler)());
inline constexpr int kInterruptedStatus = 130;

// Write bytes to a stream, or flush what it holds. Each returns 0, or the system's reason the
// write failed; a stream that buffers may only find out at a later write or at the flush.
SysError writeStream(std::FILE* stream, std::string_view bytes);
SysError flushStream(std::FILE* stream);

// True for the error of a write to a pipe whose reader has gone (as after `| head`).
bool isBrokenPipe(SysError error);

// The line end of text that other programs read line by line: "\n" on POSIX, "\r\n" on Windows.
const char* textLineEnd();

}  // namespace sw
