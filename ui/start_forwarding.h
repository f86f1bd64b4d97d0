// One run for a selection: Explorer starts a command-line verb once for each item selected, so
// a start of the program with paths first offers them to a main window of the same user and
// session that is open already (ui/main_window_forward.cpp takes them) and ends when one takes
// them. No path is lost: when no window answers yes within kAnswerWait, because none is open,
// the one open is busy with a run or does not answer at all, the process opens a window of its
// own as it always did.
//
// Processes started at once all wait for one lock, which the first holds until its own window
// answers messages; so the others find that window instead of each making one. Called on the
// thread that makes the process's window, before it makes it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32_handles.h"

namespace sw {

// The starting processes' lock of the user's session, held until released or gone.
struct StartLock {
  void release() {
    held.reset();
    mutex.reset();
  }
  KernelObject mutex;
  HeldMutex held;  // declared last: released first when the lock goes
};

// Takes the lock, waiting at most kLockWait for the process that holds it (one that takes
// longer is passed by: two windows are then better than none). Empty when there is none to
// take.
StartLock takeStartLock();
inline constexpr DWORD kLockWait = 5000;  // milliseconds

// Offers the command line's arguments (made absolute against the current folder here) to the
// open main windows, the frontmost first; true when one has taken them. A window answers within
// kAnswerWait, or is taken to have refused (it then refuses the paths also when it gets to them
// late).
bool forwardToOpenWindow(const std::vector<std::wstring>& arguments);
inline constexpr UINT kAnswerWait = 2000;  // milliseconds

}  // namespace sw
