#include "ui/clipboard.h"

#include <cstring>

#include "platform/win32_handles.h"

namespace sw {

bool putTextOnClipboard(const Text& text, HWND owner) {
  const ClipboardScope clipboard = openClipboard(owner);
  if (!clipboard) return false;
  EmptyClipboard();
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1));
  if (!memory) return false;
  if (void* p = GlobalLock(memory.get())) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(memory.get());
  }
  if (SetClipboardData(CF_TEXT, memory.get()) == nullptr) return false;
  (void)memory.release();  // the clipboard's now
  return true;
}

}  // namespace sw
