// The owners of the Win32 handles the program holds, one kind each: each closes what it holds
// when it goes (base/unique_handle.h). Files are FileHandle (platform/file_handle.h). Only
// Windows code includes this header.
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

// A kind that null marks as nothing, and that one function of the system closes.
template <typename Kind, auto closeFunction>
struct NullMeansNoneTraits {
  using Handle = Kind;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle handle) noexcept { closeFunction(handle); }
};

// A kernel object that CloseHandle closes: a mutex, a process, a process's token.
using KernelObject = UniqueHandle<NullMeansNoneTraits<HANDLE, &CloseHandle>>;

// The ownership of a mutex, taken by the calling thread: released when it goes. The mutex itself
// stays open in its KernelObject, which must outlive this.
using HeldMutex = UniqueHandle<NullMeansNoneTraits<HANDLE, &ReleaseMutex>>;

// An open registry key. The predefined roots (HKEY_CURRENT_USER...) are never held by one.
using RegistryKey = UniqueHandle<NullMeansNoneTraits<HKEY, &RegCloseKey>>;

// A GDI object: a font, a brush, a bitmap.
template <typename Object>
using GdiObject = UniqueHandle<NullMeansNoneTraits<Object, &DeleteObject>>;

// Memory of GlobalAlloc. Memory handed to the clipboard belongs to it: release() it then.
using GlobalMemory = UniqueHandle<NullMeansNoneTraits<HGLOBAL, &GlobalFree>>;

// Memory of LocalAlloc, as FormatMessage gives it.
using LocalMemory = UniqueHandle<NullMeansNoneTraits<HLOCAL, &LocalFree>>;

// One reference to a COM object: the owner releases it once.
template <typename Interface>
struct ComTraits {
  using Handle = Interface*;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle object) noexcept { object->Release(); }
};
template <typename Interface>
using ComPtr = UniqueHandle<ComTraits<Interface>>;

// A state that the calling thread has entered and must leave again, such as OLE or an open
// clipboard: the "handle" is true while there is one to leave. It is left by the thread that
// entered it, so its owner never passes to another thread.
template <auto leave>
struct ThreadStateTraits {
  using Handle = bool;
  static Handle invalid() noexcept { return false; }
  static void close(Handle) noexcept { leave(); }
};

// OLE on the calling thread (drag and drop needs it). When the initialisation fails there is
// nothing to undo.
using OleScope = UniqueHandle<ThreadStateTraits<&OleUninitialize>>;
inline OleScope initialiseOle() noexcept {
  return OleScope(SUCCEEDED(OleInitialize(nullptr)));
}

// The clipboard, opened by the calling thread for owner (null: for no window); it holds nothing
// when another program holds the clipboard.
using ClipboardScope = UniqueHandle<ThreadStateTraits<&CloseClipboard>>;
inline ClipboardScope openClipboard(HWND owner) noexcept {
  return ClipboardScope(OpenClipboard(owner) != FALSE);
}

}  // namespace sw
