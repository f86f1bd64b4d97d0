// Writing a whole file at once, as Save does: the file is created or truncated, held without
// sharing while it is written, and closed.
#pragma once

#include "base/sys_error.h"
#include "base/text.h"
#include "platform/named_path.h"

namespace sw {

// Writes bytes as the whole content of the file at path. Returns 0, or the reason the file
// could not be created or written (a failed write leaves what was written before it).
SysError writeWholeFile(const Text& path, const Bytes& bytes);
// The same for a path in both forms: on Windows by its UTF-8 form when given, which keeps every
// character (platform/named_path.h).
SysError writeWholeFile(const NamedPath& path, const Bytes& bytes);

// The system's own wording of an error, in the code page; the program's words for its own
// failures (base/sys_error.h).
Text systemErrorText(SysError error);

}  // namespace sw
