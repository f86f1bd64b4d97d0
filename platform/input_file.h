// A file opened for reading only, without denying other programs reading or writing it.
// It owns the OS handle (platform/file_handle.h); movable, not copyable; used by one thread at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/sys_error.h"
#include "base/text.h"
#include "platform/file_handle.h"
#include "platform/named_path.h"

namespace sw {

// Faults that tests can make happen in files that are otherwise fine: an open refused as a
// permission or another program's lock would refuse it, a read failing as a bad sector or a lost
// network drive would, a read cut short as those of a pipe, a network or FUSE file system or a
// file of /proc are. Installed for a test's duration; nothing is installed in the program.
class FileFaultHook {
 public:
  virtual ~FileFaultHook() = default;
  // Non-zero: the open of path fails with this error.
  virtual SysError openFault(const Text& path) = 0;
  // Non-zero: the read of path at this position fails with this error.
  virtual SysError readFault(const Text& path, uint64_t position) = 0;
  // How many of the asked bytes the read of path at this position yields at most (0: none, as
  // at the end of the file).
  virtual size_t readPiece(const Text& path, uint64_t position, size_t asked) {
    (void)path;
    (void)position;
    return asked;
  }
};

// Installs a hook (null removes it). Not to be changed while files are being read.
void installFileFaultHook(FileFaultHook* hook);

// Standard input read as a file: once a name is given here (the console program gives "-"), a
// file opened by exactly that name is the process's standard input, whatever it is (a pipe, a
// terminal, a redirected file), read from where it stands. No name is given by default, so no
// other program reads standard input by a path. Set once at start-up, before files are read.
void nameStandardInput(std::string_view name);
// True when path is the name given to standard input.
bool namesStandardInput(const Text& path);

// The bytes that every InputFile of the process has read so far, for a speed shown as files are
// read. Safe from any thread.
uint64_t bytesReadFromFiles();

// Moves follow from the owned handle: the file moved from is left closed.
class InputFile {
 public:
  // Opens path; on failure the file stays closed and the reason is returned. A folder does not
  // open.
  SysError open(const Text& path);
  // The same by both forms of the path (platform/named_path.h); a fault hook sees path.path.
  SysError open(const NamedPath& path);
  bool isOpen() const;

  struct ReadResult {
    size_t count = 0;    // bytes read
    SysError error = 0;  // set when a read failed; count holds what was read before
  };
  // Reads up to n bytes from the current position. The system's reads are repeated until n
  // bytes have come, a read has yielded none or one has failed. Only a read that yields no
  // bytes marks the end of the file: one that yields fewer than asked does not (a fault hook
  // may cut reads short, and a file may grow while it is read).
  ReadResult read(uint8_t* buffer, size_t n);

  // Reads n bytes at offset without moving the position; false when they cannot all be read.
  bool readAt(uint64_t offset, void* buffer, size_t n);

  // The size of the open file (0 when closed or unknown).
  uint64_t size() const;

  void close();

 private:
  // The system's parts: opening; one read of at most n bytes (none at the end of the file) from
  // the open file, asked again when a signal interrupts it; the error of a read from a closed
  // file.
  SysError openFile(const NamedPath& path);
  // A handle of its own on standard input, which closing the file leaves open.
  SysError openStandardInput();
  ReadResult readSome(uint8_t* buffer, size_t n);
  static SysError notOpenError();

  FileHandle handle_;
  // The last system read yielded no bytes: the next read yields none without asking again,
  // so that the end costs one system call, not two.
  bool atEnd_ = false;
  uint64_t position_ = 0;  // bytes read so far
  Text faultPath_;         // kept only while a fault hook is installed
};

}  // namespace sw
