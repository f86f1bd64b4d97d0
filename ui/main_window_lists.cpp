// The main window's ways to checksum lists: the command line at start, and the system menu's
// item that verifies lists in windows of their own.
#include "ui/main_window.h"

#include "platform/code_page.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {

// A command of the system menu: below 0xF000, the low four bits clear.
constexpr UINT kVerifyListsCommand = 0x0A10;

}  // namespace

void MainWindow::start(const StartRequest& request) {
  if (request.list) {
    verifyList(*request.list);
  } else if (!request.paths.empty()) {
    gather(namedPaths(request.paths, request.utf8Paths));
  }
}

VerifyWindow* MainWindow::verifyList(const ListToVerify& list) {
  return verifyWindows_->open(list);
}

void MainWindow::addVerifyMenuItem() {
  const HMENU menu = GetSystemMenu(hwnd_, FALSE);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kVerifyListsCommand, fromUtf8("验证校验和文件(&V)...").c_str());
}

// Each list chosen opens a window of its own.
bool MainWindow::onVerifyMenuCommand(WPARAM command) {
  if ((command & 0xFFF0) != kVerifyListsCommand) return false;
  const ChosenFiles chosen = seams_.chooseChecksumLists(hwnd_);
  if (chosen.confirmed) {
    for (const NamedPath& path : namedPaths(chosen.paths, chosen.utf8Paths)) {
      verifyList(listToVerify(widePathOf(path)));
    }
  }
  return true;
}

}  // namespace sw
