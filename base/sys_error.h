// The error code of a failed system call, kept as a value and turned into words only when shown.
#pragma once

#include <cstdint>

namespace sw {

// An OS error code (errno on POSIX, GetLastError on Windows); 0 means none.
using SysError = uint32_t;

}  // namespace sw
