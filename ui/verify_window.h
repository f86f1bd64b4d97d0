// The verification window: one checksum list checked on a worker of its own (ListWorker), its
// results in a list view as they come (ui/result_list.h), under it a line with the count done and
// the speed and the box 只显示有问题的(&P), then a bar and the buttons 停止(&T), 重新校验(&R) (also
// F5: the same list checked again from its start), 复制结果(&C) and 关闭. A double click on a row
// shows the file in its folder. It can be resized and follows the DPI of its monitor. A checksum
// list dropped on it opens a window of its own, so that no results shown are lost.
//
// Caption: "校验中 - " + the list's file name while the check goes on; at its end "校验结果 - "
// and the four counts; after Stop "已停止 - " and the counts of the rows shown. A list that
// cannot be read, or holds no checksum line, is said in a message and in the caption.
//
// Window thread only. The window never waits for its worker: closing it (or checking again)
// stops and silences the worker, which finishes unwinding on its own; the object then stays until
// that has happened (ended()), so that the program's exit can give it a short while.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "intake/command_line_win32.h"
#include "intake/drop_target_win32.h"
#include "platform/win32_handles.h"
#include "ui/dpi.h"
#include "ui/result_list.h"
#include "ui/window_fonts.h"
#include "ui/window_owner.h"
#include "worker/list_worker.h"

namespace sw {

// The controls' identifiers. 关闭 is the cancel command, so that Esc closes the window.
enum VerifyControlId : int {
  kResultList = 200,
  kListBar = 201,
  kStopCheckButton = 202,
  kCopyResultsButton = 203,
  kStatusLine = 204,
  kProblemsOnlyBox = 205,
  kRecheckButton = 206,
  kCloseButton = IDCANCEL,
};

class VerifyWindow {
 public:
  using MessageBox = std::function<void(HWND owner, const Text& text, const Text& title, UINT)>;
  using OpenList = std::function<void(const ListToVerify& list)>;
  // Shows the file at path (wide) in its folder, selected.
  using ShowInFolder = std::function<void(HWND owner, const std::wstring& path)>;

  // Creates and shows the window in front, and starts checking the list. module: the module the
  // window, its class and its controls belong to (the program's, or a DLL's own). messageBox
  // says what went wrong; openList opens another window for a list dropped on this one;
  // showInFolder shows a row's file. Null when the window cannot be created.
  static std::unique_ptr<VerifyWindow> open(HINSTANCE module, const ListToVerify& list,
                                            MessageBox messageBox, OpenList openList,
                                            ShowInFolder showInFolder = {});
  // Destroys the window if it is still there; never waits for the worker.
  ~VerifyWindow();

  HWND hwnd() const { return hwnd_; }
  HWND control(int id) const { return GetDlgItem(hwnd_, id); }
  const ListToVerify& list() const { return list_; }
  const ResultList& results() const { return *results_; }
  IDropTarget* dropTarget() const { return dropTarget_.get(); }

  // True while the check goes on: neither at its end nor stopped.
  bool checking() const { return state_ == State::kChecking; }
  // True once the window is gone and its workers have ended.
  bool ended() const;
  // Waits at most limit for the workers to end; true when they have.
  bool waitForWorker(std::chrono::milliseconds limit);

  // Hands a message of the thread's loop to the window's keyboard handling (Tab, Alt+letter,
  // Esc) when it is for this window; true when it was taken.
  bool handleKeyboard(MSG& message);

  // The buttons' actions.
  void stop();
  void recheck();
  void copyResults();

 private:
  enum class State { kChecking, kDone, kStopped, kFailed };

  VerifyWindow(HINSTANCE module, const ListToVerify& list, MessageBox messageBox, OpenList openList,
               ShowInFolder showInFolder);
  template <typename Owner>
  friend LRESULT CALLBACK ownedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onCreate();
  void onDestroy();
  void onCommand(int id);
  void useFonts();
  void layOut();
  void onDpiChanged(UINT dpi, const RECT& suggested);
  void startCheck();
  void takeResults();
  void showStatus();
  void rowActivated(int item);
  void finish(const ListCheckEnd& end);
  // The message on lines of algorithms this program does not have, in the code page.
  Text unsupportedText(const ListCheck& check) const;
  void filesDropped(const Text& eventText, const std::vector<std::string>& utf8Paths);
  void setCaption(std::string_view utf8Prefix, const std::wstring& rest);
  void endState(State state);

  // The check.
  ListToVerify list_;
  State state_ = State::kChecking;
  std::unique_ptr<ListWorker> worker_;
  // Workers of earlier checks, silenced and stopped, until they have ended.
  std::vector<std::unique_ptr<ListWorker>> retired_;
  std::chrono::steady_clock::time_point started_, ended_;  // of the check shown
  std::unique_ptr<ResultList> results_;
  // The window.
  HINSTANCE module_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = kDescriptionDpi;
  WindowFonts fonts_;
  ComPtr<FileDropTarget> dropTarget_;
  // What it asks of the program.
  MessageBox messageBox_;
  OpenList openList_;
  ShowInFolder showInFolder_;
};

}  // namespace sw
