#include "ui/gui_window_ops.h"

#include "ui/window_messages.h"

namespace sw {
namespace {

// Once the run is stopped there is no need to ask the window thread: it would refuse anyway.
bool send(HWND window, UINT message, WorkerCall& call) {
  if (call.stop->stopped()) return false;
  SendMessageA(window, message, 0, reinterpret_cast<LPARAM>(&call));
  return true;
}

bool isWorkerCall(UINT message) {
  switch (message) {
    case kMsgAppendReport:
    case kMsgEnableButton:
    case kMsgSetBar:
    case kMsgIsChecked:
    case kMsgSetCaption:
    case kMsgSetTimer:
      return true;
    default:
      return false;
  }
}

}  // namespace

void GuiWindowOps::appendReport(const Text& text) {
  AppendReportCall call{{stop_.get()}, &text};
  send(window_, kMsgAppendReport, call);
}

void GuiWindowOps::setButtonEnabled(Button button, bool enabled) {
  EnableButtonCall call{{stop_.get()}, button, enabled};
  send(window_, kMsgEnableButton, call);
}

void GuiWindowOps::setBarPosition(Bar bar, int32_t position) {
  SetBarCall call{{stop_.get()}, bar, position};
  send(window_, kMsgSetBar, call);
}

bool GuiWindowOps::isChecked(OptionBox box) {
  IsCheckedCall call{{stop_.get()}, box};
  send(window_, kMsgIsChecked, call);
  return call.checked;
}

void GuiWindowOps::setCaption(const Text& caption) {
  SetCaptionCall call{{stop_.get()}, &caption};
  send(window_, kMsgSetCaption, call);
}

void GuiWindowOps::setTimerPeriod(int32_t milliseconds) {
  SetTimerCall call{{stop_.get()}, milliseconds};
  send(window_, kMsgSetTimer, call);
}

std::optional<LRESULT> receiveWorkerCall(UINT message, LPARAM lParam, WindowOps& window) {
  if (!isWorkerCall(message)) return std::nullopt;
  WorkerCall& call = *reinterpret_cast<WorkerCall*>(lParam);
  if (call.stop == nullptr || call.stop->stopped()) return 0;  // the run was stopped: refused
  switch (message) {
    case kMsgAppendReport:
      window.appendReport(*static_cast<AppendReportCall&>(call).text);
      break;
    case kMsgEnableButton: {
      const auto& c = static_cast<EnableButtonCall&>(call);
      window.setButtonEnabled(c.button, c.enabled);
      break;
    }
    case kMsgSetBar: {
      const auto& c = static_cast<SetBarCall&>(call);
      window.setBarPosition(c.bar, c.position);
      break;
    }
    case kMsgIsChecked: {
      auto& c = static_cast<IsCheckedCall&>(call);
      c.checked = window.isChecked(c.box);
      break;
    }
    case kMsgSetCaption:
      window.setCaption(*static_cast<SetCaptionCall&>(call).caption);
      break;
    case kMsgSetTimer:
      window.setTimerPeriod(static_cast<SetTimerCall&>(call).period);
      break;
  }
  return 1;
}

}  // namespace sw
