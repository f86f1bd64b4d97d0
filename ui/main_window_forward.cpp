// The main window's side of one run for a selection: Explorer starts the program once for each
// item selected, and each start that finds this window open hands its paths here
// (ui/start_forwarding.h). Paths that arrive close together, the command line's first, are
// gathered into one run, exactly as one drop of all of them would start it.
//
// Every step runs on the window thread, so a path is either taken before the run starts, and is
// in it, or refused, and its sender runs it itself: the window answers 1 only for paths it has
// already put among those gathered, and the gathered paths start only as a whole.
#include <span>
#include <utility>

#include "intake/drop_text.h"
#include "intake/forwarded_start.h"
#include "platform/win32_paths.h"
#include "ui/main_window.h"
#include "ui/window_messages.h"

namespace sw {
namespace {

std::wstring wideOf(const std::u16string& path) {
  return std::wstring(path.begin(), path.end());
}

}  // namespace

LRESULT MainWindow::onCopyData(const COPYDATASTRUCT& data) {
  if (data.dwData != kCopyDataForwardedStart || data.lpData == nullptr) return 0;
  const std::optional<ForwardedStart> start = decodeForwardedStart(
      std::span(static_cast<const uint8_t*>(data.lpData), static_cast<size_t>(data.cbData)));
  // Past its deadline the sender no longer waits for the answer and runs the paths itself.
  if (!start || GetTickCount64() > start->deadline) return 0;
  if (start->kind == ForwardedStart::Kind::kList) {
    // A list has a window of its own, whatever the main window is doing.
    return verifyList(listToVerify(wideOf(start->paths[0]))) != nullptr ? 1 : 0;
  }
  // Busy with a run, or held by a dialog of its own (which disables it): not now.
  if (worker_->running() || !IsWindowEnabled(hwnd_)) return 0;
  std::vector<NamedPath> paths;
  for (const std::u16string& path : start->paths) paths.push_back(namedPathOf(wideOf(path)));
  gather(std::move(paths));
  // The user asked for this window's run: show it in front (the sender allowed it).
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  SetForegroundWindow(hwnd_);
  return 1;
}

void MainWindow::gather(std::vector<NamedPath> paths) {
  gathered_.insert(gathered_.end(), std::make_move_iterator(paths.begin()),
                   std::make_move_iterator(paths.end()));
  // Each arrival starts the wait anew: the run starts once the paths have stopped coming.
  SetTimer(hwnd_, kGatherTimer, kGatherWait, nullptr);
}

void MainWindow::onGatherTimer() {
  // A run the user started meanwhile, or an open dialog, holds the gathered paths back: they
  // were taken, so they run once the window is free again (the timer keeps looking).
  if (worker_->running() || !IsWindowEnabled(hwnd_)) return;
  KillTimer(hwnd_, kGatherTimer);
  std::vector<Text> texts;
  std::vector<std::string> utf8;
  for (NamedPath& path : std::exchange(gathered_, {})) {
    texts.push_back(std::move(path.path));
    utf8.push_back(std::move(path.utf8));
  }
  filesDropped(dropEventText(texts), utf8);
}

}  // namespace sw
