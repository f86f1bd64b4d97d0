#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/input_file.h"

namespace sw {
namespace {

std::atomic<FileFaultHook*> faultHook{nullptr};

}  // namespace

void installFileFaultHook(FileFaultHook* hook) {
  faultHook.store(hook);
}

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      atEnd_(std::exchange(other.atEnd_, false)),
      position_(std::exchange(other.position_, 0)),
      faultPath_(std::move(other.faultPath_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, -1);
    atEnd_ = std::exchange(other.atEnd_, false);
    position_ = std::exchange(other.position_, 0);
    faultPath_ = std::move(other.faultPath_);
  }
  return *this;
}

SysError InputFile::open(const Text& path) {
  position_ = 0;
  atEnd_ = false;
  FileFaultHook* hook = faultHook.load(std::memory_order_relaxed);
  if (hook != nullptr) {
    close();
    faultPath_ = path;
    if (const SysError fault = hook->openFault(path)) return fault;
  }
  return openFile(path);
}

InputFile::ReadResult InputFile::read(uint8_t* buffer, size_t n) {
  FileFaultHook* hook = faultHook.load(std::memory_order_relaxed);
  if (hook != nullptr && isOpen()) {
    if (const SysError fault = hook->readFault(faultPath_, position_)) {
      ReadResult r;
      r.error = fault;
      return r;
    }
    n = std::min(n, hook->readPiece(faultPath_, position_, n));
  }
  if (atEnd_) {
    atEnd_ = false;
    return {};
  }
  ReadResult r = readFile(buffer, n);
  position_ += r.count;
  return r;
}

}  // namespace sw
