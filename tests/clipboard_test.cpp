// The clipboard helper, on the real clipboard (under Wine with Xvfb here).
#include "ui/clipboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace sw {
namespace {

// True when another thread can open the clipboard now for a window of its own, that is when no
// one holds it open.
bool clipboardIsFree() {
  bool opened = false;
  std::thread([&opened] {
    const HWND other =
        CreateWindowA("STATIC", "other", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    opened = OpenClipboard(other) != FALSE;
    if (opened) CloseClipboard();
    DestroyWindow(other);
  }).join();
  return opened;
}

// Whatever it puts there, the helper lets the clipboard go again, so that other programs can
// use it at once.
TEST(ClipboardTest, PutsTheTextAndLetsTheClipboardGo) {
  for (const Text& text : {Text("a report\r\n"), Text()}) {
    EXPECT_TRUE(putTextOnClipboard(text, nullptr)) << text;
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << text;
    EXPECT_TRUE(clipboardIsFree()) << text;
  }
}

}  // namespace
}  // namespace sw
