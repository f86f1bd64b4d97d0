// The owner of an open file of the OS: an fd on POSIX, a HANDLE on Windows, both kept in an
// intptr_t so that platform-neutral headers can hold one. -1 holds nothing: it is what open(2)
// and CreateFile (INVALID_HANDLE_VALUE) return when they fail.
#pragma once

#include <cstdint>

#include "base/sys_error.h"
#include "base/unique_handle.h"

namespace sw {

struct FileHandleTraits {
  using Handle = intptr_t;
  static Handle invalid() noexcept { return -1; }
  // close(2) on POSIX, CloseHandle on Windows: 0, or the reason the system gave for a failed
  // close. The handle is gone either way.
  static SysError closeReporting(Handle handle) noexcept;
  static void close(Handle handle) noexcept { (void)closeReporting(handle); }
};

using FileHandle = UniqueHandle<FileHandleTraits>;

// Closes the file held now, for a writer that must know whether that went well: a failed close
// may mean that the last data written never reached the disk. Returns 0, or the reason; 0 when
// nothing was held. The owner holds nothing afterwards.
inline SysError closeFile(FileHandle& file) noexcept {
  return file ? FileHandleTraits::closeReporting(file.release()) : 0;
}

}  // namespace sw
