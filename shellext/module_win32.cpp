/*
 * Keeps the DLL's module handle, the count of its live objects and the count of the threads it
 * started, all in plain atomics that shellCanUnload reads together. startModuleThread takes an
 * extra reference to the module before it creates the thread. The thread runs its body, counts
 * itself off, and then drops that reference with FreeLibraryAndExitThread, so no instruction of
 * the DLL runs after the last reference goes.
 */
#include "shellext/module_win32.h"

#include <atomic>
#include <memory>
#include <new>
#include <utility>

#include "platform/win32_handles.h"

namespace sw {
namespace {

std::atomic<HINSTANCE> dllModule{nullptr};
std::atomic<int32_t> objects{0};
std::atomic<int32_t> threads{0};

struct ThreadStart {
  std::function<void()> body;
};

DWORD WINAPI moduleThread(void* parameter) {
  {
    // Freed when this block ends, before the count drops and before the module reference is
    // released.
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
    try {
      start->body();
    } catch (...) {
      // Nothing may leave a thread of the host's process as an exception.
    }
  }
  // The thread counts itself off before it exits. The extra module reference alone keeps the image
  // mapped for the remaining instructions.
  threads.fetch_sub(1);
  // The reference taken for this thread goes as the thread ends, outside the DLL's code.
  FreeLibraryAndExitThread(shellModule(), 0);
  return 0;
}

}  // namespace

HINSTANCE shellModule() {
  return dllModule.load();
}

void setShellModule(HINSTANCE instance) {
  dllModule.store(instance);
}

void countObjectIn() {
  objects.fetch_add(1);
}

void countObjectOut() {
  objects.fetch_sub(1);
}

int32_t liveShellObjects() {
  return objects.load();
}

bool startModuleThread(std::function<void()> body) {
  ThreadStart* start = new (std::nothrow) ThreadStart;
  if (start == nullptr) return false;
  start->body = std::move(body);
  HMODULE pinned = nullptr;
  // GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS without the unchanged-refcount flag adds a reference to
  // the module that holds moduleThread. The thread gives that reference back when it ends.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&moduleThread), &pinned)) {
    delete start;
    return false;
  }
  // The thread is counted before CreateThread, so shellCanUnload never reads zero while a thread
  // is about to start. The failure path below takes the count back.
  threads.fetch_add(1);
  // Only the handle is closed when this owner goes; the thread keeps running.
  const KernelObject thread(CreateThread(nullptr, 0, moduleThread, start, 0, nullptr));
  if (!thread) {
    threads.fetch_sub(1);
    FreeLibrary(pinned);
    delete start;
    return false;
  }
  return true;
}

int32_t runningModuleThreads() {
  return threads.load();
}

bool shellCanUnload() {
  return liveShellObjects() == 0 && runningModuleThreads() == 0;
}

}  // namespace sw
