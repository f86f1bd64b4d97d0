// The windows' private messages. The main window's: one for each window operation of a run. The
// worker sends each with SendMessage (GuiWindowOps), so that the call has been carried out on the
// window thread when SendMessage returns; lParam points at the call's record on the worker's stack,
// which stays alive for that long. Every record starts with the calling run's stop mark: a call
// whose run has been stopped is refused without effect (receiveWorkerCall).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/text.h"
#include "engine/stop_mark.h"
#include "engine/window_ops.h"

namespace sw {

struct WorkerCall {
  const StopMark* stop;  // the calling run's mark
};

// wParam: 0. lParam: WorkerCall* of an AppendReportCall.
inline constexpr UINT kMsgAppendReport = WM_APP + 1;
struct AppendReportCall : WorkerCall {
  const Text* text;  // to append at the end of the report box
};

// wParam: 0. lParam: WorkerCall* of an EnableButtonCall.
inline constexpr UINT kMsgEnableButton = WM_APP + 2;
struct EnableButtonCall : WorkerCall {
  Button button;
  bool enabled;
};

// wParam: 0. lParam: WorkerCall* of a SetBarCall.
inline constexpr UINT kMsgSetBar = WM_APP + 3;
struct SetBarCall : WorkerCall {
  Bar bar;
  int32_t position;  // clamped to the bar's range, 0 to 100
};

// wParam: 0. lParam: WorkerCall* of an IsCheckedCall.
inline constexpr UINT kMsgIsChecked = WM_APP + 4;
struct IsCheckedCall : WorkerCall {
  OptionBox box;
  bool checked = false;  // the answer; false when refused
};

// wParam: 0. lParam: WorkerCall* of a SetCaptionCall.
inline constexpr UINT kMsgSetCaption = WM_APP + 5;
struct SetCaptionCall : WorkerCall {
  const Text* caption;
};

// wParam: 0. lParam: WorkerCall* of a SetTimerCall.
inline constexpr UINT kMsgSetTimer = WM_APP + 6;
struct SetTimerCall : WorkerCall {
  int32_t period;  // of the progress timer, in milliseconds; 0 stops it
};

// To the main window, posted by the worker that wrote a checksum list of the last run (the
// system menu's 生成校验和文件) once it has ended without being stopped. wParam: the SysError of
// writing the list, 0 when it was written. lParam: the entries listed (low word) and those left
// out (high word), each at most 0xFFFF.
inline constexpr UINT kMsgListWritten = WM_APP + 32;

// To a verification window (ui/verify_window.h), posted by its list worker: results wait to be
// taken (ListWorker::take). wParam: 0. lParam: 0. It carries nothing, so one that arrives after
// the window has gone loses nothing.
inline constexpr UINT kMsgListResults = WM_APP + 16;

}  // namespace sw
