#include "ui/report_box.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace sw {
namespace {

constexpr UINT kShortestDelay = 40;  // milliseconds
constexpr UINT kLongestDelay = 2000;
constexpr UINT kDelayPerMoveTime = 9;  // wait nine times as long as the last move took
constexpr UINT_PTR kEscapeFilter = 1;  // the id of the report box's subclass

// A multi-line edit box under dialog-style keyboard handling answers Esc by posting its parent
// a close request: the main window would be destroyed, and the report with it. The report box
// takes neither the key nor its character, so Esc does nothing there. The system's close
// command (close button, system menu, Alt+F4) reaches the main window without passing here.
LRESULT CALLBACK filterEscape(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:  // the character of Esc has the key's code, 27
      if (wParam == VK_ESCAPE) return 0;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, &filterEscape, id);
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

ReportBox::ReportBox(HWND edit, HWND owner, UINT_PTR flushTimer)
    : edit_(edit), owner_(owner), flushTimer_(flushTimer), delay_(kShortestDelay) {
  SetWindowSubclass(edit_, &filterEscape, kEscapeFilter, 0);
}

void ReportBox::append(const Text& text) {
  if (text.empty()) return;
  if (pending_.empty()) SetTimer(owner_, flushTimer_, delay_, nullptr);
  pending_ += text;
}

void ReportBox::flush() {
  KillTimer(owner_, flushTimer_);
  if (pending_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  appendToEditControl(edit_, pending_);
  pending_.clear();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  delay_ = static_cast<UINT>(
      std::clamp<long long>(took.count() * kDelayPerMoveTime, kShortestDelay, kLongestDelay));
}

Text ReportBox::text() {
  flush();
  return windowText(edit_);
}

void ReportBox::clear() {
  KillTimer(owner_, flushTimer_);
  pending_.clear();
  SetWindowTextA(edit_, "");
}

void appendToEditControl(HWND edit, const Text& text) {
  DWORD selectionStart = 0, selectionEnd = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));
  const LRESULT firstLine = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  const int horizontal = GetScrollPos(edit, SB_HORZ);
  const auto viewMoved = [&] {
    return SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0) != firstLine ||
           GetScrollPos(edit, SB_HORZ) != horizontal;
  };

  SendMessageA(edit, WM_SETREDRAW, FALSE, 0);
  // A position past the end is taken as the end; the box tells where that is in its own count.
  SendMessageA(edit, EM_SETSEL, INT_MAX, INT_MAX);
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&end), 0);
  // The box follows the end of the report while the caret is there and the end is in view, that
  // is while showing the caret moves nothing.
  bool follow = false;
  if (selectionStart == end && selectionEnd == end) {
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    follow = !viewMoved();
  }
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  if (follow) {
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  } else {
    SendMessageA(edit, EM_SETSEL, selectionStart, selectionEnd);
    const LRESULT firstLineNow = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (firstLineNow != firstLine) SendMessageA(edit, EM_LINESCROLL, 0, firstLine - firstLineNow);
    if (GetScrollPos(edit, SB_HORZ) != horizontal) {
      SendMessageA(edit, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, horizontal), 0);
    }
  }
  SendMessageA(edit, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(edit, nullptr, FALSE);
}

Text windowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  Text text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace sw
