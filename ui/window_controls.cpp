/*
 * Creates the main window's controls from kControls and places them. createControls makes each
 * control at zero size, with its UTF-8 text converted into the code page. layOutControls must run
 * after it, and can run again at another dpi. It moves each control to its 96-DPI place scaled to
 * dpi and gives it the font of its kind, so fonts must already have been made for that same dpi.
 */
#include "ui/window_controls.h"

#include <commctrl.h>

#include "platform/code_page.h"
#include "ui/dpi.h"
#include "ui/window_layout.h"

namespace sw {
namespace {

// Only the edit box, the push buttons and the check boxes take Tab stops; labels, bars and small
// buttons are skipped by Tab.
DWORD styleOf(ControlKind kind) {
  const DWORD common = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case ControlKind::kEdit:
      return common | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
             ES_AUTOHSCROLL | ES_WANTRETURN;
    case ControlKind::kPushButton:
      return common | WS_TABSTOP | BS_PUSHBUTTON;
    case ControlKind::kCheckBox:
      return common | WS_TABSTOP | BS_AUTOCHECKBOX;
    case ControlKind::kLabel:
      return common | SS_LEFT;
    case ControlKind::kProgressBar:
      return common;
    case ControlKind::kSmallButton:
      return common | BS_PUSHBUTTON;
  }
  return common;
}

// Push buttons, small buttons and check boxes all share the BUTTON class; their styles from
// styleOf tell them apart.
const char* classOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kEdit:
      return "EDIT";
    case ControlKind::kLabel:
      return "STATIC";
    case ControlKind::kProgressBar:
      return PROGRESS_CLASSA;
    default:
      return "BUTTON";
  }
}

}  // namespace

void createControls(HINSTANCE module, HWND window) {
  for (const ControlSpec& c : kControls) {
    const DWORD exStyle = c.kind == ControlKind::kEdit ? WS_EX_CLIENTEDGE : 0;
    CreateWindowExA(exStyle, classOf(c.kind), fromUtf8(c.text).c_str(), styleOf(c.kind), 0, 0, 0, 0,
                    window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), module, nullptr);
  }
}

void layOutControls(HWND window, UINT dpi, const WindowFonts& fonts) {
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.windowFont()), FALSE);
  for (const ControlSpec& c : kControls) {
    const HWND h = GetDlgItem(window, c.id);
    MoveWindow(h, scaled(c.x, dpi), scaled(c.y, dpi), scaled(c.width, dpi), scaled(c.height, dpi),
               TRUE);
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.fontOf(c.kind)), TRUE);
  }
}

}  // namespace sw
