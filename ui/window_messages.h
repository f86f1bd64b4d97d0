// The windows' private messages.
#pragma once

#include <windows.h>

namespace sw {

// Posted by the worker's WorkerCallQueue (ui/gui_window_ops.h) when it stops being empty: calls
// wait to be taken and carried out. wParam: 0. lParam: 0. It carries nothing, so one that
// arrives late, or after the window has gone, loses nothing.
inline constexpr UINT kMsgWorkerCalls = WM_APP + 1;

// To the main window, posted by the worker that wrote a checksum list of the last run (the
// system menu's 生成校验和文件) once it has ended without being stopped. wParam: the SysError of
// writing the list, 0 when it was written. lParam: the entries listed (low word) and those left
// out (high word), each at most 0xFFFF.
inline constexpr UINT kMsgListWritten = WM_APP + 32;

// To a verification window (ui/verify_window.h), posted by its list worker: results wait to be
// taken (ListWorker::take). wParam: 0. lParam: 0. It carries nothing, so one that arrives after
// the window has gone loses nothing.
inline constexpr UINT kMsgListResults = WM_APP + 16;

// The dwData of the WM_COPYDATA message in which another start of the program hands its command
// line to the main window (ui/start_forwarding.h); its bytes are intake/forwarded_start.h's.
// The window answers 1 when it has taken the paths (they will run, or their list is open), 0
// when it refuses them (the sender then runs them itself).
inline constexpr ULONG_PTR kCopyDataForwardedStart = 0x53574631;  // "SWF1"

}  // namespace sw
