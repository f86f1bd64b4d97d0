// What the console front end needs of the platform's console.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/input_file.h"

namespace sw {

// Puts stdout in binary mode, so that "\r\n" reaches it unchanged.
void setBinaryStdout();

// True when stderr is a terminal.
bool stderrIsTerminal();

// Writes bytes to a stream, or flushes what it holds. Return 0, or the system's reason the
// write failed (for the stream's own buffer, perhaps only when a later write or the flush sent
// it on).
SysError writeStream(std::FILE* stream, std::string_view bytes);
SysError flushStream(std::FILE* stream);

// True for the error of a write to a pipe whose reader has gone (as after `| head`).
bool isBrokenPipe(SysError error);

}  // namespace sw
