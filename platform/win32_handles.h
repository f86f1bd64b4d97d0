// The owners of the Win32 handles the program holds, one kind each: each closes what it holds
// when it goes (base/unique_handle.h). Files are FileHandle (platform/file_handle.h). Only
// Windows code includes this header.
//
// The OLE initialisation of a thread and an open clipboard belong to the thread that made them,
// so their owners are scopes that neither copy nor move.
#pragma once

#include <ole2.h>
#include <windows.h>

#include "base/unique_handle.h"

namespace sw {

// A search that FindFirstFile started.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(Handle handle) noexcept { FindClose(handle); }
};
using FindHandle = UniqueHandle<FindHandleTraits>;

// A GDI object: a font, a brush, a bitmap.
template <typename Object>
struct GdiObjectTraits {
  using Handle = Object;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle handle) noexcept { DeleteObject(handle); }
};
template <typename Object>
using GdiObject = UniqueHandle<GdiObjectTraits<Object>>;

// Memory of GlobalAlloc. Memory handed to the clipboard belongs to it: release() it then.
struct GlobalMemoryTraits {
  using Handle = HGLOBAL;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle handle) noexcept { GlobalFree(handle); }
};
using GlobalMemory = UniqueHandle<GlobalMemoryTraits>;

// Memory of LocalAlloc, as FormatMessage gives it.
struct LocalMemoryTraits {
  using Handle = HLOCAL;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle handle) noexcept { LocalFree(handle); }
};
using LocalMemory = UniqueHandle<LocalMemoryTraits>;

// One reference to a COM object: the owner releases it once.
template <typename Interface>
struct ComTraits {
  using Handle = Interface*;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle object) noexcept { object->Release(); }
};
template <typename Interface>
using ComPtr = UniqueHandle<ComTraits<Interface>>;

// OLE on the calling thread (drag and drop needs it), from construction to destruction. When
// the initialisation fails there is nothing to undo.
class OleScope {
 public:
  OleScope() noexcept : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleScope() {
    if (initialised_) OleUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;

  bool initialised() const noexcept { return initialised_; }

 private:
  bool initialised_;
};

// The clipboard, opened by the calling thread for owner (null: for no window) and closed when
// the scope ends; isOpen() is false when another program holds it.
class ClipboardScope {
 public:
  explicit ClipboardScope(HWND owner) noexcept : open_(OpenClipboard(owner) != FALSE) {}
  ~ClipboardScope() {
    if (open_) CloseClipboard();
  }
  ClipboardScope(const ClipboardScope&) = delete;
  ClipboardScope& operator=(const ClipboardScope&) = delete;

  bool isOpen() const noexcept { return open_; }

 private:
  bool open_;
};

}  // namespace sw
