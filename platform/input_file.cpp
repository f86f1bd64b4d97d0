/*
 * Adds to each platform's open and readSome the state that all InputFiles share: a test fault
 * hook, a process-wide count of bytes read, and the name that stands for standard input. open
 * consults the hook before choosing standard input or the file; read consults it, then repeats
 * readSome until n bytes come, a piece fails or a piece yields none.
 */
#include "platform/input_file.h"

#include <algorithm>
#include <atomic>

namespace sw {
namespace {

std::atomic<FileFaultHook*> faultHook{nullptr};
std::atomic<uint64_t> bytesRead{0};

Text& standardInputName() {
  // Empty until nameStandardInput is called, and while empty no path names standard input.
  static Text name;
  return name;
}

}  // namespace

void nameStandardInput(std::string_view name) {
  standardInputName().assign(name);
}

uint64_t bytesReadFromFiles() {
  return bytesRead.load(std::memory_order_relaxed);
}

bool namesStandardInput(const Text& path) {
  const Text& name = standardInputName();
  return !name.empty() && path == name;
}

void installFileFaultHook(FileFaultHook* hook) {
  faultHook.store(hook);
}

SysError InputFile::open(const Text& path) {
  return open(NamedPath{path, {}});
}

SysError InputFile::open(const NamedPath& path) {
  position_ = 0;
  atEnd_ = false;
  FileFaultHook* hook = faultHook.load(std::memory_order_relaxed);
  if (hook != nullptr) {
    // A refused open thus leaves the file closed.
    close();
    faultPath_ = path.path;
    if (const SysError fault = hook->openFault(path.path)) return fault;
  }
  if (namesStandardInput(path.path)) return openStandardInput();
  return openFile(path);
}

InputFile::ReadResult InputFile::read(uint8_t* buffer, size_t n) {
  ReadResult r;
  if (!isOpen()) {
    r.error = notOpenError();
    return r;
  }
  FileFaultHook* hook = faultHook.load(std::memory_order_relaxed);
  if (hook != nullptr) {
    if (const SysError fault = hook->readFault(faultPath_, position_)) {
      r.error = fault;
      return r;
    }
    n = std::min(n, hook->readPiece(faultPath_, position_, n));
  }
  // The end seen by the previous call yields 0 once, with no system read.
  if (atEnd_) {
    atEnd_ = false;
    return r;
  }
  // A short read is no end: files of /proc and /sys, FUSE and network file systems, and files
  // on a network share give a piece at a time.
  while (r.count < n) {
    const ReadResult piece = readSome(buffer + r.count, n - r.count);
    r.count += piece.count;
    if (piece.error != 0) {
      r.error = piece.error;
      break;
    }
    if (piece.count == 0) {
      // Bytes came before the empty piece: with 10 asked and 6 got, say, 6 is returned and the
      // next call yields 0 without reading.
      atEnd_ = r.count > 0;
      break;
    }
  }
  position_ += r.count;
  bytesRead.fetch_add(r.count, std::memory_order_relaxed);
  return r;
}

bool InputFile::isOpen() const {
  return static_cast<bool>(handle_);
}

void InputFile::close() {
  handle_.reset();
  atEnd_ = false;
}

}  // namespace sw
