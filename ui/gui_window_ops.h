// The main window as one run's WindowOps, both sides of it: the worker's GuiWindowOps carries
// every call to the window thread as one of the private messages of ui/window_messages.h, and
// receiveWorkerCall carries it out there.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "engine/stop_mark.h"
#include "engine/window_ops.h"

namespace sw {

// The worker's side: each call is sent with SendMessage and has been done on the window thread
// when it returns. Used by the worker thread only.
class GuiWindowOps : public WindowOps {
 public:
  GuiWindowOps(HWND window, std::shared_ptr<const StopMark> stop)
      : window_(window), stop_(std::move(stop)) {}

  void appendReport(const Text& text) override;
  void setButtonEnabled(Button button, bool enabled) override;
  void setBarPosition(Bar bar, int32_t position) override;
  bool isChecked(OptionBox box) override;
  void setCaption(const Text& caption) override;
  void setTimerPeriod(int32_t milliseconds) override;

 private:
  HWND window_;
  std::shared_ptr<const StopMark> stop_;
};

// The window thread's side, called by the window procedure with every message it gets: when
// the message is a worker call, carries it out on window, the operations that act on the
// controls themselves, and returns the message's result: 1, or 0 when the call was refused
// because its run has been stopped. nullopt for any other message.
std::optional<LRESULT> receiveWorkerCall(UINT message, LPARAM lParam, WindowOps& window);

}  // namespace sw
