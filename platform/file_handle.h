// The owner of an open file of the OS: an fd on POSIX, a HANDLE on Windows, both kept in an
// intptr_t so that platform-neutral headers can hold one. -1 holds nothing: it is what open(2)
// and CreateFile (INVALID_HANDLE_VALUE) return when they fail.
#pragma once

#include <cstdint>

#include "base/unique_handle.h"

namespace sw {

struct FileHandleTraits {
  using Handle = intptr_t;
  static Handle invalid() noexcept { return -1; }
  static void close(Handle handle) noexcept;  // close(2) on POSIX, CloseHandle on Windows
};

using FileHandle = UniqueHandle<FileHandleTraits>;

}  // namespace sw
