/*
 * Turns description lengths into pixels and finds a window's DPI, with 96 as the fallback.
 */
#include "ui/dpi.h"

namespace sw {

int scaled(int value, UINT dpi) {
  // MulDiv rounds the result: 10 at 144 DPI gives 15.
  return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kDescriptionDpi));
}

UINT dpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  const UINT dpi = getDpi ? getDpi(window) : kDescriptionDpi;
  return dpi ? dpi : kDescriptionDpi;
}

}  // namespace sw
