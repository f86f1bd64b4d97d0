// The one owner of a system handle of some kind: it closes the handle when it goes, and moving
// it hands the handle on. Not copyable. Like the handle itself, used by one thread at a time.
//
// Traits names the kind:
//   struct Traits {
//     using Handle = ...;                 // the handle's type, cheap to copy
//     static Handle invalid() noexcept;   // the value that holds nothing
//     static void close(Handle h) noexcept;  // called once for every valid handle owned
//   };
// A kind that has several values for "nothing" maps them to invalid() where it takes the
// handle from the system.
#pragma once

#include <utility>

namespace sw {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::invalid(); }

  // Gives the handle up without closing it; the caller owns it then.
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Traits::invalid()); }

  // Closes the handle held, if any, and holds handle instead (which must not be the one held).
  void reset(Handle handle = Traits::invalid()) noexcept {
    const Handle old = std::exchange(handle_, handle);
    if (old != Traits::invalid()) Traits::close(old);
  }

 private:
  Handle handle_ = Traits::invalid();
};

}  // namespace sw
