#include "platform/file_handle.h"

#include <windows.h>

namespace sw {

void FileHandleTraits::close(Handle handle) noexcept {
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace sw
