/*
 * Puts text on the clipboard in the code page (CF_TEXT) and, when given, also as Unicode
 * (CF_UNICODETEXT), and reads Unicode text back. Both writers go through putText, which opens and
 * empties the clipboard once and then hands each format its own zero-terminated copy through
 * putBytes. The reader copies the text out of the clipboard's block before unlocking it.
 */
#include "ui/clipboard.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win32_handles.h"

namespace sw {
namespace {

// Hands the clipboard, already open and emptied, a copy of bytes in format.
bool putBytes(UINT format, const void* bytes, size_t size) {
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  if (!memory) return false;
  if (void* p = GlobalLock(memory.get())) {
    std::memcpy(p, bytes, size);
    GlobalUnlock(memory.get());
  }
  // When this fails, memory still holds the block; only once the clipboard has taken it does
  // memory give it up.
  if (SetClipboardData(format, memory.get()) == nullptr) return false;
  (void)memory.release();  // the clipboard's now
  return true;
}

bool putText(const Text& text, const std::wstring* unicode, HWND owner) {
  const ClipboardScope clipboard = openClipboard(owner);
  if (!clipboard) return false;
  // Emptying makes the opened clipboard this program's, so the formats put next are its only
  // content.
  EmptyClipboard();
  // The size counts the terminating zero: "abc" takes 4 bytes.
  if (!putBytes(CF_TEXT, text.c_str(), text.size() + 1)) return false;
  if (unicode == nullptr) return true;
  // When this fails, the CF_TEXT copy stays on the clipboard, yet the result is false.
  return putBytes(CF_UNICODETEXT, unicode->c_str(), (unicode->size() + 1) * sizeof(wchar_t));
}

}  // namespace

bool putTextOnClipboard(const Text& text, HWND owner) {
  return putText(text, nullptr, owner);
}

bool putTextAndUnicodeOnClipboard(const Text& text, const std::wstring& unicode, HWND owner) {
  return putText(text, &unicode, owner);
}

std::wstring unicodeTextOnClipboard(HWND owner) {
  const ClipboardScope clipboard = openClipboard(owner);
  if (!clipboard) return {};
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return {};
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (text == nullptr) return {};
  // Bounded by the block's size: a text without its zero ends there.
  const size_t units = GlobalSize(data) / sizeof(wchar_t);
  std::wstring copy(text, std::find(text, text + units, L'\0'));
  GlobalUnlock(data);
  return copy;
}

}  // namespace sw
