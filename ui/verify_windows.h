// The verification windows of the process: opened from the command line, the main window's
// system menu or a drop on one of them; several may be open at once. Each window keeps its
// place here until it is closed and its worker has ended, so that the stopped workers can be
// waited for (waitForWorkers). Window thread only.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <vector>

#include "intake/command_line_win32.h"
#include "ui/verify_window.h"

namespace sw {

class VerifyWindows {
 public:
  // module: the module whose windows they are (the program's, or a DLL's own); the windows say
  // what went wrong with messageBox and show a row's file with showInFolder.
  VerifyWindows(HINSTANCE module, VerifyWindow::MessageBox messageBox,
                VerifyWindow::ShowInFolder showInFolder = {});
  // Destroys the windows still open; never waits for a worker.
  ~VerifyWindows() = default;

  // Opens a window for the list, in front; null when it cannot be created.
  VerifyWindow* open(const ListToVerify& list);

  // Closes every window that is still open (each stops its worker).
  void closeAll();

  // Hands a message of the thread's loop to the keyboard handling of the window it is for;
  // true when one took it.
  bool handleKeyboard(MSG& message);

  // Waits, until the deadline at the most, for every worker to end; true when all have.
  bool waitForWorkers(std::chrono::steady_clock::time_point deadline);

  // The windows open now, oldest first.
  std::vector<VerifyWindow*> openWindows() const;

 private:
  HINSTANCE module_;
  VerifyWindow::MessageBox messageBox_;
  VerifyWindow::ShowInFolder showInFolder_;
  std::vector<std::unique_ptr<VerifyWindow>> windows_;
};

}  // namespace sw
