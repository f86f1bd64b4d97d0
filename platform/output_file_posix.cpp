/*
 * Writes a whole file through one descriptor, looping until every byte is out, and turns error
 * numbers into text, with the program's own wording first.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/code_page.h"
#include "platform/file_handle.h"
#include "platform/output_file.h"

namespace sw {

// The code-page bytes alone open the file here; the UTF-8 form is not used.
SysError writeWholeFile(const NamedPath& path, const Bytes& bytes) {
  return writeWholeFile(path.path, bytes);
}

SysError writeWholeFile(const Text& path, const Bytes& bytes) {
  FileHandle file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file) return static_cast<SysError>(errno);
  const int fd = static_cast<int>(file.get());
  SysError error = 0;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A write cut short by a signal is retried from where it stopped.
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes would loop forever, so it ends the loop as ENOSPC.
    if (n <= 0) {
      error = n < 0 ? static_cast<SysError>(errno) : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The file is closed after a failed write too; the write's error comes first, and a failed close
  // alone still fails the write.
  const SysError closed = closeFile(file);
  return error != 0 ? error : closed;
}

Text systemErrorText(SysError error) {
  if (const char* own = programErrorText(error)) return fromUtf8(own);
  char buf[256];
  return strerror_r(static_cast<int>(error), buf, sizeof buf);
}

}  // namespace sw
