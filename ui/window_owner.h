// The window procedure of a window that one object of the program stands behind. The object
// comes as the window's creation parameter (the first field of CREATESTRUCTA and CREATESTRUCTW
// alike); from WM_NCCREATE on it is kept in the window's user data and its member hwnd_ names
// the window; at WM_NCDESTROY both are let go, so that nothing after it reaches the object.
// Every other message goes to Owner::handle. Owner names ownedWindowProc its friend. Window
// thread only.
#pragma once

#include <windows.h>

namespace sw {

template <typename Owner>
LRESULT CALLBACK ownedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    owner->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (owner != nullptr && message != WM_NCDESTROY) return owner->handle(message, wParam, lParam);
  if (owner != nullptr) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    owner->hwnd_ = nullptr;
  }
  return IsWindowUnicode(hwnd) ? DefWindowProcW(hwnd, message, wParam, lParam)
                               : DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace sw
