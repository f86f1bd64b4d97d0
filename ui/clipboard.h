// Putting text on the clipboard, and reading it. Window thread only.
#pragma once

#include <windows.h>

#include <string>

#include "base/text.h"

namespace sw {

// Puts text, in the code page, on the clipboard as its only content (CF_TEXT; a reader sees it
// up to its first zero byte). owner: the window that owns the content, or null for none. False
// when the clipboard could not be opened (another program holds it) or did not take the text.
bool putTextOnClipboard(const Text& text, HWND owner);

// As putTextOnClipboard, with the same text also as Unicode (CF_UNICODETEXT), where it may hold
// characters the code page cannot: a program that reads Unicode gets them, and needs no guess at
// the code page.
bool putTextAndUnicodeOnClipboard(const Text& text, const std::wstring& unicode, HWND owner);

// The clipboard's text as Unicode (CF_UNICODETEXT, which the system also makes of ANSI text),
// up to its first zero; empty when it holds no text or cannot be opened.
std::wstring unicodeTextOnClipboard(HWND owner);

}  // namespace sw
