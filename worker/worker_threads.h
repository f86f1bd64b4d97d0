// The worker threads of the process, counted, and what happens to them when their owner goes.
//
// Every worker (a report's run, a list's check) runs on a thread started here. Nobody joins it:
// it shares ownership of whatever it uses, so an owner that goes away never frees anything under
// it. The count goes up before the thread starts and down once its body has returned and let go
// of all it held; after that the thread only returns.
//
// When an owner goes, it stops its workers and gives them at most kWorkerEndWait to unwind; one
// that has not ended by then (stuck in a read that will not return) is left running. The
// program, once its windows are gone, asks waitForWorkers(kWorkerEndWait): when that is false it
// must end without running clean-up that such a thread could hold up. Code loaded into another
// process (a DLL) may be unloaded only while runningWorkers() is 0.
//
// Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace sw {

// How long a stopped worker is given to unwind before it is left to itself.
inline constexpr std::chrono::milliseconds kWorkerEndWait{2000};

// Runs body on a new worker thread and returns at once; false when no thread could be started
// (body is then not run, and the count stays as it was).
bool startWorkerThread(std::function<void()> body);

// The worker threads started whose bodies have not yet returned.
int32_t runningWorkers();

// Waits at most limit for runningWorkers() to come to 0; true when it has.
bool waitForWorkers(std::chrono::milliseconds limit);

}  // namespace sw
