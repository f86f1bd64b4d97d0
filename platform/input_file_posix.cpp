#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/input_file.h"

namespace sw {
namespace {

// Below this size, telling the kernel that the file will be read in order is not worth a call.
constexpr off_t kReadAheadWorthIt = 1 << 20;

int fdOf(const FileHandle& file) {
  return static_cast<int>(file.get());
}

}  // namespace

SysError InputFile::openFile(const Text& path) {
  close();
  if (path.empty()) return ENOENT;
  // O_NONBLOCK keeps a FIFO from blocking the open; such files are refused below, and on the
  // regular files and block devices that are kept it changes nothing.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) return static_cast<SysError>(errno);
  const int fd = fdOf(file);
  struct stat st;
  SysError error = 0;
  if (fstat(fd, &st) != 0) {
    error = static_cast<SysError>(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
    error = EINVAL;  // a pipe or a character device has no end to read to
  }
  if (error != 0) return error;
  if (st.st_size >= kReadAheadWorthIt) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  handle_ = std::move(file);
  return 0;
}

InputFile::ReadResult InputFile::readFile(uint8_t* buffer, size_t n) {
  ReadResult r;
  if (!isOpen()) {
    r.error = EBADF;
    return r;
  }
  // A short read is no end: files of /proc and /sys, FUSE and network file systems give a
  // piece at a time.
  while (r.count < n) {
    const ssize_t got = ::read(fdOf(handle_), buffer + r.count, n - r.count);
    if (got > 0) {
      r.count += static_cast<size_t>(got);
    } else if (got == 0) {
      atEnd_ = r.count > 0;
      break;
    } else if (errno != EINTR) {
      r.error = static_cast<SysError>(errno);
      break;
    }
  }
  return r;
}

bool InputFile::readAt(uint64_t offset, void* buffer, size_t n) {
  if (!isOpen()) return false;
  size_t done = 0;
  while (done < n) {
    const ssize_t got = pread(fdOf(handle_), static_cast<char*>(buffer) + done, n - done,
                              static_cast<off_t>(offset + done));
    if (got > 0) {
      done += static_cast<size_t>(got);
    } else if (got == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

uint64_t InputFile::size() const {
  struct stat st;
  if (!isOpen() || fstat(fdOf(handle_), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace sw
