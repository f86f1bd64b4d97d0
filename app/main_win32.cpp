// sumwarden.exe: start-up, the message loop and the exit clean-up.
#include <windows.h>

#include "app/shell_registration_win32.h"
#include "engine/report/labels.h"
#include "intake/command_line_win32.h"
#include "platform/code_page.h"
#include "platform/win32_handles.h"
#include "ui/main_window.h"
#include "ui/start_forwarding.h"
#include "worker/worker_threads.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Window and drag-and-drop support on the thread that owns the window; it ends last, after
  // the window, on every way out.
  const sw::OleScope ole = sw::initialiseOle();
  sw::initCodePage();
  sw::labels();

  // The command line, read wide (WinMain's ANSI one loses names outside the code page). Paths
  // go to a main window that is open already when one takes them (ui/start_forwarding.h).
  const std::vector<std::wstring> arguments = sw::commandLineArguments(GetCommandLineW());
  // --register and --unregister set up or take away the program's place in Explorer, and end.
  if (sw::isRegistrationCommand(arguments)) return sw::runRegistration(arguments);
  sw::StartLock lock = arguments.empty() ? sw::StartLock{} : sw::takeStartLock();
  if (sw::forwardToOpenWindow(arguments)) return 0;

  std::unique_ptr<sw::MainWindow> window =
      sw::MainWindow::create(instance, sw::systemSeams(instance), /*quitOnDestroy=*/true);
  if (!window) return 1;
  // Once the window is shown: a checksum list opens its verification window in front, other
  // paths run as a drop of them would, with those that other starts hand on meanwhile.
  window->start(sw::startRequestFor(arguments));
  lock.release();  // the window answers from here on: the next start may hand its paths to it

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) window->dispatch(message);

  // Closing the window stopped the worker and those of the verification windows; they get
  // their moment to unwind. One stuck in a read that will not return is not waited for: the
  // process ends without running any clean-up that such a thread could hold up.
  if (!sw::waitForWorkers(sw::kWorkerEndWait)) TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
