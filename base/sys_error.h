// The error code of a failed system call, kept as a value and turned into words only when shown.
#pragma once

#include <cstdint>

namespace sw {

// An OS error code (errno on POSIX, GetLastError on Windows); 0 means none.
using SysError = uint32_t;

// Failures of the program's own, kept as SysError values beside the system's: Windows leaves
// the codes with bit 29 set to programs, and no errno is that large.
inline constexpr SysError kDigestFailedError = 0x20000001;  // a digest refused the data
inline constexpr SysError kSizeChangedError = 0x20000002;   // the file grew or shrank meanwhile
inline constexpr SysError kListTooLargeError = 0x20000003;  // memory cannot hold the list

// The words of such a failure, in UTF-8; null for a code of the system.
constexpr const char* programErrorText(SysError error) {
  switch (error) {
    case kDigestFailedError:
      return "校验值计算失败";
    case kSizeChangedError:
      return "读取时文件大小改变";
    case kListTooLargeError:
      return "列表太大，内存不足";
    default:
      return nullptr;
  }
}

}  // namespace sw
