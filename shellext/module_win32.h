// The DLL's own state inside its host (Explorer, or any program that shows a file's Properties):
// its module handle, the count of what is alive in it, and the threads it starts.
//
// The host may unload the DLL whenever canUnload() is true, so everything that can still run
// code of the DLL counts: each COM object, each class-factory lock, each page not yet released
// and each thread started here. A thread started here holds a reference to the module of its
// own until its last instruction, so even the moment between its counting off and its end can
// never run in an unloaded image.
//
// Everything here is constant-initialised or a plain atomic: nothing is constructed or
// destroyed at load or unload. Any thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace sw {

// The DLL's module, as DllMain received it (never the host's).
HINSTANCE shellModule();
void setShellModule(HINSTANCE module);

// An object of the DLL (a COM object, a lock, a page) began or ended its life.
void countObjectIn();
void countObjectOut();
int32_t liveShellObjects();

// Runs body on a new thread that keeps the DLL loaded until it has ended; false when none could
// be started (body is then not run). body must not throw; one that does ends its thread all the
// same.
bool startModuleThread(std::function<void()> body);
// Threads of startModuleThread that have not yet ended.
int32_t runningModuleThreads();

// True when nothing of the DLL is alive or running: no object, page or lock, and no thread of
// its own. The DLL starts threads only here, never through worker/worker_threads.h: a thread of
// that count could end while its last instructions are still in the DLL's image, and the DLL's
// copy of that count would be a second one, blind to the host's.
bool shellCanUnload();

}  // namespace sw
