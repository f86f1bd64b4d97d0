/*
 * Closes a handle with CloseHandle and returns GetLastError's reason on failure.
 */
#include "platform/file_handle.h"

#include <windows.h>

namespace sw {

SysError FileHandleTraits::closeReporting(Handle handle) noexcept {
  return CloseHandle(reinterpret_cast<HANDLE>(handle)) ? 0 : GetLastError();
}

}  // namespace sw
