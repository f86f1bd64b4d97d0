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

}  // namespace

// Names are bytes here: the text is the path.
SysError InputFile::openFile(const NamedPath& named) {
  const Text& path = named.path;
  close();
  if (path.empty()) return ENOENT;
  // O_NONBLOCK keeps a FIFO from blocking the open; such files are refused below, and on the
  // regular files and block devices that are kept it changes nothing.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) return static_cast<SysError>(errno);
  const int fd = static_cast<int>(file.get());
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

SysError InputFile::openStandardInput() {
  close();
  FileHandle file(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
  if (!file) return static_cast<SysError>(errno);
  struct stat st;
  if (fstat(static_cast<int>(file.get()), &st) != 0) return static_cast<SysError>(errno);
  if (S_ISDIR(st.st_mode)) return EISDIR;
  handle_ = std::move(file);
  return 0;
}

InputFile::ReadResult InputFile::readSome(uint8_t* buffer, size_t n) {
  ReadResult r;
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_.get()), buffer, n);
    if (got >= 0) {
      r.count = static_cast<size_t>(got);
      return r;
    }
    if (errno != EINTR) {
      r.error = static_cast<SysError>(errno);
      return r;
    }
  }
}

bool InputFile::readAt(uint64_t offset, void* buffer, size_t n) {
  if (!isOpen()) return false;
  size_t done = 0;
  while (done < n) {
    const ssize_t got = pread(static_cast<int>(handle_.get()), static_cast<char*>(buffer) + done,
                              n - done, static_cast<off_t>(offset + done));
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
  if (!isOpen() || fstat(static_cast<int>(handle_.get()), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

SysError InputFile::notOpenError() {
  return EBADF;
}

}  // namespace sw
