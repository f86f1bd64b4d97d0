/*
 * Owns the process's verification windows in the order they were opened, each one kept until it is
 * closed and its worker has ended. open first drops the windows that have ended. A list dropped on
 * any window comes back into open through the callback it passes. closeAll only destroys the
 * windows and never waits; waitForWorkers then spends one deadline across all of them.
 */
#include "ui/verify_windows.h"

#include <algorithm>

namespace sw {

VerifyWindows::VerifyWindows(HINSTANCE module, VerifyWindow::MessageBox messageBox,
                             VerifyWindow::ShowInFolder showInFolder)
    : module_(module), messageBox_(std::move(messageBox)), showInFolder_(std::move(showInFolder)) {}

VerifyWindow* VerifyWindows::open(const ListToVerify& list) {
  // Those closed whose workers have ended are done with.
  std::erase_if(windows_, [](const std::unique_ptr<VerifyWindow>& w) { return w->ended(); });
  // The callback captures this. The windows are owned by windows_, so none of them outlives the
  // collection that would handle its drop.
  std::unique_ptr<VerifyWindow> window = VerifyWindow::open(
      module_, list, messageBox_, [this](const ListToVerify& dropped) { open(dropped); },
      showInFolder_);
  if (!window) return nullptr;
  windows_.push_back(std::move(window));
  return windows_.back().get();
}

void VerifyWindows::closeAll() {
  for (const std::unique_ptr<VerifyWindow>& w : windows_) {
    if (w->hwnd() != nullptr) DestroyWindow(w->hwnd());
  }
}

bool VerifyWindows::handleKeyboard(MSG& message) {
  return std::any_of(windows_.begin(), windows_.end(), [&](const std::unique_ptr<VerifyWindow>& w) {
    return w->handleKeyboard(message);
  });
}

bool VerifyWindows::waitForWorkers(std::chrono::steady_clock::time_point deadline) {
  bool allEnded = true;
  for (const std::unique_ptr<VerifyWindow>& w : windows_) {
    // Each window gets only what is left of the one shared deadline, clamped to zero so that a
    // window reached late is checked without waiting.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!w->waitForWorker(std::max(left, std::chrono::milliseconds(0)))) allEnded = false;
  }
  return allEnded;
}

std::vector<VerifyWindow*> VerifyWindows::openWindows() const {
  std::vector<VerifyWindow*> open;
  for (const std::unique_ptr<VerifyWindow>& w : windows_) {
    if (w->hwnd() != nullptr) open.push_back(w.get());
  }
  return open;
}

}  // namespace sw
