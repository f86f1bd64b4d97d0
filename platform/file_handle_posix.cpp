#include "platform/file_handle.h"

#include <unistd.h>

#include <cerrno>

namespace sw {

// Not asked again after EINTR: Linux has closed the fd by then, and it may already be another's.
SysError FileHandleTraits::closeReporting(Handle handle) noexcept {
  return ::close(static_cast<int>(handle)) == 0 ? 0 : static_cast<SysError>(errno);
}

}  // namespace sw
