// The main window's controls, made from its description (ui/window_layout.h). Window thread
// only.
#pragma once

#include <windows.h>

#include "ui/window_fonts.h"

namespace sw {

// Creates every control of the description as a child of window, with its text; they get their
// places and fonts from layOutControls. module: the window's.
void createControls(HINSTANCE module, HWND window);

// Gives the window its font, and every control its place at dpi and its font.
void layOutControls(HWND window, UINT dpi, const WindowFonts& fonts);

}  // namespace sw
