#include "platform/file_handle.h"

#include <unistd.h>

namespace sw {

void FileHandleTraits::close(Handle handle) noexcept {
  ::close(static_cast<int>(handle));
}

}  // namespace sw
