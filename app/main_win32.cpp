// sumwarden.exe: start-up, the message loop and the exit clean-up.
#include <windows.h>

#include "engine/report/labels.h"
#include "intake/command_line_win32.h"
#include "platform/code_page.h"
#include "platform/win32_handles.h"
#include "ui/main_window.h"
#include "worker/worker_threads.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Window and drag-and-drop support on the thread that owns the window; it ends last, after
  // the window, on every way out.
  const sw::OleScope ole = sw::initialiseOle();
  sw::initCodePage();
  sw::labels();

  std::unique_ptr<sw::MainWindow> window =
      sw::MainWindow::create(instance, sw::systemSeams(instance), /*quitOnDestroy=*/true);
  if (!window) return 1;
  // The command line, read wide (WinMain's ANSI one loses names outside the code page), once
  // the window is shown: a checksum list opens its verification window in front, other paths
  // run as a drop of them would.
  window->start(sw::startRequestFor(sw::commandLineArguments(GetCommandLineW())));

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) window->dispatch(message);

  // Closing the window stopped the worker and those of the verification windows; they get
  // their moment to unwind. One stuck in a read that will not return is not waited for: the
  // process ends without running any clean-up that such a thread could hold up.
  if (!sw::waitForWorkers(sw::kWorkerEndWait)) TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
