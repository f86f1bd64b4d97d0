// The main window's scale: its description is laid out at 96 DPI and shown at the DPI of its
// monitor. Window thread only.
#pragma once

#include <windows.h>

namespace sw {

inline constexpr UINT kDescriptionDpi = 96;

// A length of the description in pixels at dpi.
int scaled(int value, UINT dpi);

// The DPI of the window's monitor, from the DPI functions of Windows 10; older systems count as
// 96 DPI.
UINT dpiOf(HWND window);

}  // namespace sw
