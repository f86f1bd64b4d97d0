// The main window's fonts at one DPI: the system's dialog font for the window and most of its
// controls, the report font for the report box, and the report font underlined for the two
// small buttons. The fonts must outlive the controls that show them. Window thread only.
#pragma once

#include <windows.h>

#include "platform/win32_handles.h"
#include "ui/window_layout.h"

namespace sw {

class WindowFonts {
 public:
  // Makes the fonts for dpi, in place of those made before.
  void make(UINT dpi);

  // The font of the window itself.
  HFONT windowFont() const { return gui_.get(); }
  // The font of a control of that kind.
  HFONT fontOf(ControlKind kind) const;

 private:
  GdiObject<HFONT> gui_, report_, smallButton_;
};

}  // namespace sw
