// The main window: its creation, its window procedure and the dispatch of its events to the
// handlers; the handlers of the buttons and of drops are its actions (main_window_actions.cpp).
// Window thread only.
//
// A MainWindow owns the VerifyJob and the worker control of the process, and the verification
// windows. Destroying the window (closing it) stops a running worker and closes the verification
// windows; when the MainWindow object goes, its worker control gives the worker a short while to
// unwind, and one that does not keeps its share of the job (worker/worker_threads.h).
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "engine/lists/checksum_compare.h"
#include "engine/lists/list_write.h"
#include "engine/report/verify_job.h"
#include "intake/command_line_win32.h"
#include "intake/drop_target_win32.h"
#include "platform/win32_handles.h"
#include "ui/dpi.h"
#include "ui/gui_window_ops.h"
#include "ui/report_box.h"
#include "ui/verify_windows.h"
#include "ui/window_fonts.h"
#include "ui/window_layout.h"
#include "ui/window_owner.h"
#include "ui/window_seams.h"
#include "worker/worker.h"
#include "worker/worker_threads.h"

namespace sw {

class MainWindow {
 public:
  // Creates the window, centred on the screen, and shows it. instance: the module the window,
  // its class, its controls and its verification windows belong to (the program's, or a DLL's
  // own). quitOnDestroy: post WM_QUIT when the window is destroyed (the program's one window
  // does; test windows do not).
  static std::unique_ptr<MainWindow> create(HINSTANCE instance, WindowSeams seams,
                                            bool quitOnDestroy);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND control(int id) const { return GetDlgItem(hwnd_, id); }
  VerifyJob& job() { return *job_; }
  WorkerControl& worker() { return *worker_; }
  VerifyWindows& verifyWindows() { return *verifyWindows_; }
  IDropTarget* dropTarget() const { return dropTarget_.get(); }
  // The whole report, the part not yet shown included.
  Text reportText() { return report_->text(); }
  const Text& saveFileName() const { return saveFileName_; }
  UINT timerPeriod() const { return timerPeriod_; }

  // Hands on one message that the window thread's loop took from its queue: to the window's
  // keyboard handling (Tab, the Alt+letter keys of the buttons and the like) while the window
  // exists, otherwise, and for every message that handling leaves, to the usual translation and
  // dispatch. The program's message loop and the window tests' pump both use it.
  void dispatch(MSG& message);

  // True while calls of the worker wait to be carried out (a kMsgWorkerCalls message is then
  // on its way to the window).
  bool workerCallsWaiting() { return calls_ && calls_->waiting(); }

  // Waits at most that long for the last worker to end, and within the same time for the
  // workers of the verification windows; true when all have ended. (No worker waits for this
  // thread.)
  bool waitForWorker(DWORD milliseconds);
  static constexpr DWORD kWorkerEndWait = static_cast<DWORD>(sw::kWorkerEndWait.count());

  // Does what the command line asks at start (intake/command_line_win32.h): opens the
  // verification window of a list, or gathers the paths for a run as a drop of them does, which
  // starts once no other start of the program has handed on paths for kGatherWait
  // (main_window_forward.cpp).
  void start(const StartRequest& request);
  static constexpr UINT kGatherWait = 400;  // milliseconds
  // Opens a verification window for the list, in front; null when it cannot be created.
  VerifyWindow* verifyList(const ListToVerify& list);

  // The system menu's checkable items, all clear at start: one for each digest line that starts
  // off (SHA256, SHA512) adds that line to the report, as an option box adds its line; 展开文件夹
  // turns a dropped folder, or one given on the command line, into the files below it. Any thread.
  bool menuOptionChecked(OptionBox box) const;
  bool expandsFolders() const { return expandFolders_.load(); }

  // The actions: the handlers of the window's events, as the controls call them.
  void browse();
  // A drop's text, and beside it its paths in UTF-8 (one for each, or none), by which the files
  // are opened.
  void filesDropped(const Text& eventText, const std::vector<std::string>& utf8Paths = {});
  void stop();
  void clear();
  void copy();
  void save();
  void about();
  void update();
  // The system menu's: compare a checksum with the report; write a checksum list of the last
  // run (main_window_menu.cpp).
  void compareChecksum();
  void writeChecksumList();

 private:
  MainWindow(HINSTANCE instance, WindowSeams seams, bool quitOnDestroy);
  template <typename Owner>
  friend LRESULT CALLBACK ownedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void makeControls();
  void onCreated();
  void onDestroy();
  void onCommand(int id, int code);
  void onTimer();
  void onDpiChanged(UINT dpi, const RECT& suggested);
  // Another start of the program hands on its command line; and the run of the paths gathered
  // (main_window_forward.cpp).
  LRESULT onCopyData(const COPYDATASTRUCT& data);
  void gather(std::vector<NamedPath> paths);
  void onGatherTimer();
  static constexpr UINT_PTR kGatherTimer = 3;
  // A run over paths, opened by their UTF-8 forms when given; belowFolders: each folder among
  // them stands for the files below it.
  void startRun(std::vector<NamedPath> paths, bool belowFolders = false);
  void focusReport();
  void setBarPosition(Bar bar, int32_t position);
  void setTimerPeriod(int32_t milliseconds);
  // The system menu's item that verifies checksum lists (main_window_lists.cpp).
  void addVerifyMenuItem();
  bool onVerifyMenuCommand(WPARAM command);
  // The other items of the system menu (main_window_menu.cpp).
  void addMenuItems();
  bool onMenuCommand(WPARAM command);
  void onMenuShown(HMENU menu);
  void toggleMenuOption(std::atomic<bool>& option, UINT command);
  void toggleMenuBox(OptionBox box, UINT command);
  std::optional<ReportMatch> findInLastRun(std::string_view digits) const;
  void selectReportLine(size_t line);
  void onListWritten(WPARAM error, LPARAM counts);

  // The WindowOps that the worker's calls come to on the window thread (ui/gui_window_ops.h).
  class ControlOps;
  void carryOutWorkerCalls(std::vector<TellCall> calls);

  HINSTANCE instance_;
  WindowSeams seams_;
  bool quitOnDestroy_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = kDescriptionDpi;
  WindowFonts fonts_;
  UINT timerPeriod_ = 0;
  Text saveFileName_;
  Text listFileName_;
  ListFormat listFormat_;
  std::atomic<bool> expandFolders_{false};
  // Paths that wait for their run: the command line's and those other starts handed on.
  std::vector<NamedPath> gathered_;
  ComPtr<FileDropTarget> dropTarget_;
  std::unique_ptr<ReportBox> report_;
  // Shared with the runs' GuiWindowOps, which may outlive the window.
  std::shared_ptr<WorkerCallQueue> calls_;
  std::shared_ptr<OptionMirror> boxes_ = std::make_shared<OptionMirror>();
  std::shared_ptr<VerifyJob> job_;
  std::unique_ptr<WorkerControl> worker_;
  std::unique_ptr<VerifyWindows> verifyWindows_;
};

}  // namespace sw
