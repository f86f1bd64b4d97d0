#include "ui/main_window.h"

#include <commctrl.h>

#include <chrono>

#include "engine/hashing/progress.h"
#include "platform/code_page.h"
#include "ui/control_classes.h"
#include "ui/window_controls.h"
#include "ui/window_messages.h"

namespace sw {
namespace {

constexpr char kClassName[] = "SumwardenMainWindow";
constexpr UINT_PTR kProgressTimer = 1;  // 时钟1
constexpr UINT_PTR kReportTimer = 2;    // shows the report's pending tail
constexpr int kAppIcon = 1;             // resource id of the program's icon

// The class, registered once for each module that makes such windows.
bool classReady(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExA(instance, kClassName, &wc)) return true;
  loadControlClasses(ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES);
  wc = WNDCLASSEXA{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(
      LoadImageA(instance, MAKEINTRESOURCEA(kAppIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kAppIcon), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassExA(&wc) != 0;
}

// Centred on the work area of its monitor, at the outer size scaled to dpi.
void placeCentred(HWND hwnd, UINT dpi) {
  const int width = scaled(kWindowWidth, dpi);
  const int height = scaled(kWindowHeight, dpi);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  SetWindowPos(hwnd, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The worker's calls, done on the controls.
class MainWindow::ControlOps final : public WindowOps {
 public:
  explicit ControlOps(MainWindow& window) : window_(window) {}

  void appendReport(const Text& text) override { window_.report_->append(text); }
  void setButtonEnabled(Button button, bool enabled) override {
    if (const int id = controlOf(button)) EnableWindow(window_.control(id), enabled);
  }
  void setBarPosition(Bar bar, int32_t position) override { window_.setBarPosition(bar, position); }
  bool isChecked(OptionBox box) override {
    const int id = controlOf(box);
    if (id == 0) return window_.menuOptionChecked(box);  // an item of the system menu
    return IsDlgButtonChecked(window_.hwnd_, id) == BST_CHECKED;
  }
  void setCaption(const Text& caption) override {
    window_.report_->flush();  // the run's end: let its last lines show with the caption
    SetWindowTextA(window_.hwnd_, caption.c_str());
  }
  void setTimerPeriod(int32_t milliseconds) override { window_.setTimerPeriod(milliseconds); }

 private:
  MainWindow& window_;
};

MainWindow::MainWindow(HINSTANCE instance, WindowSeams seams, bool quitOnDestroy)
    : instance_(instance),
      seams_(std::move(seams)),
      quitOnDestroy_(quitOnDestroy),
      saveFileName_(fromUtf8("校验信息")),
      listFileName_(fromUtf8("校验和")),
      job_(std::make_shared<VerifyJob>()),
      verifyWindows_(
          std::make_unique<VerifyWindows>(instance, seams_.messageBox, seams_.showInFolder)) {
  job_->keepReadEntries = true;  // for the checksum lists of the system menu
}

std::unique_ptr<MainWindow> MainWindow::create(HINSTANCE instance, WindowSeams seams,
                                               bool quitOnDestroy) {
  if (!classReady(instance, &ownedWindowProc<MainWindow>)) return nullptr;

  std::unique_ptr<MainWindow> window(new MainWindow(instance, std::move(seams), quitOnDestroy));
  MainWindow* self = window.get();
  window->worker_ = std::make_unique<WorkerControl>(
      window->job_, [self](std::shared_ptr<const StopMark> stop) -> std::unique_ptr<WindowOps> {
        return std::make_unique<GuiWindowOps>(self->calls_, self->boxes_, std::move(stop));
      });
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const HWND hwnd =
      CreateWindowExA(WS_EX_CONTROLPARENT, kClassName, "Sumwarden", style, CW_USEDEFAULT,
                      CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr, nullptr, instance, self);
  if (hwnd == nullptr) return nullptr;
  placeCentred(hwnd, window->dpi_);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return window;
}

void MainWindow::dispatch(MSG& message) {
  if (hwnd_ != nullptr && IsDialogMessageA(hwnd_, &message)) return;
  if (verifyWindows_->handleKeyboard(message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

bool MainWindow::waitForWorker(DWORD milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The workers post and never send: plain waits serve them.
  const bool ended = worker_->waitForEnd(std::chrono::milliseconds(milliseconds));
  return verifyWindows_->waitForWorkers(deadline) && ended;
}

MainWindow::~MainWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      makeControls();
      onCreated();
      return 0;
    case WM_COMMAND:
      if (lParam != 0) onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kProgressTimer) onTimer();
      if (wParam == kReportTimer) report_->flush();
      if (wParam == kGatherTimer) onGatherTimer();
      return 0;
    case WM_COPYDATA:
      return onCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOMMAND:
      if (onVerifyMenuCommand(wParam) || onMenuCommand(wParam)) return 0;
      return DefWindowProcA(hwnd_, message, wParam, lParam);
    case WM_INITMENUPOPUP:
      onMenuShown(reinterpret_cast<HMENU>(wParam));
      return 0;
    case kMsgListWritten:
      onListWritten(wParam, lParam);
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
    case kMsgWorkerCalls:
      carryOutWorkerCalls(calls_->take());
      return 0;
    default:
      return DefWindowProcA(hwnd_, message, wParam, lParam);
  }
}

void MainWindow::carryOutWorkerCalls(std::vector<TellCall> calls) {
  ControlOps controls(*this);
  carryOut(std::move(calls), controls);
}

// The controls, at the window's DPI: every option box checked, the bars at 0 of 100.
void MainWindow::makeControls() {
  dpi_ = dpiOf(hwnd_);
  fonts_.make(dpi_);
  createControls(instance_, hwnd_);
  layOutControls(hwnd_, dpi_, fonts_);
  const HWND report = control(kReportBox);
  report_ = std::make_unique<ReportBox>(report, hwnd_, kReportTimer);
  SendMessageA(report, EM_SETLIMITTEXT, 0, 0);  // no limit on the report's length
  for (const ControlSpec& c : kControls) {
    if (c.kind == ControlKind::kCheckBox) CheckDlgButton(hwnd_, c.id, BST_CHECKED);
  }
  for (size_t i = 0; i < std::size(kOptionBoxControls); ++i) {
    mirrorCheckBox(control(kOptionBoxControls[i]), static_cast<OptionBox>(i + 1), *boxes_);
  }
  for (const ControlSpec& c : kControls) {
    if (c.kind != ControlKind::kProgressBar) continue;
    SendMessageA(control(c.id), PBM_SETRANGE32, 0, 100);
    SendMessageA(control(c.id), PBM_SETPOS, 0, 0);
  }
}

// The window-created handler: the look of the controls comes from the manifest (Common
// Controls 6); the report box takes the focus; the drop target is set up. Its registration
// result is not needed: without it the window simply takes no drops.
void MainWindow::onCreated() {
  calls_ = std::make_shared<WorkerCallQueue>(hwnd_);
  focusReport();
  dropTarget_.reset(
      new FileDropTarget([this] { return !worker_->running(); },
                         [this](const Text& text, const std::vector<std::string>& utf8) {
                           filesDropped(text, utf8);
                         }));
  RegisterDragDrop(hwnd_, dropTarget_.get());
  addVerifyMenuItem();
  addMenuItems();
}

void MainWindow::onDestroy() {
  calls_->close();  // nothing more reaches the window
  worker_->stopWorker();
  verifyWindows_->closeAll();
  RevokeDragDrop(hwnd_);
  dropTarget_.reset();
  setTimerPeriod(0);
  if (quitOnDestroy_) PostQuitMessage(0);
}

void MainWindow::onCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  switch (id) {
    case kBrowseButton:
      browse();
      break;
    case kClearButton:
      clear();
      break;
    case kCopyButton:
      copy();
      break;
    case kSaveButton:
      save();
      break;
    case kStopButton:
      stop();
      break;
    case kAboutButton:
      about();
      break;
    case kUpdateButton:
      update();
      break;
    default:
      if (isControlOfKind(id, ControlKind::kCheckBox)) {
        // The box's subclass has seen its change already when the button changed itself through
        // BM_SETCHECK; this covers a button that does not.
        for (size_t i = 0; i < std::size(kOptionBoxControls); ++i) {
          if (kOptionBoxControls[i] == id) {
            boxes_->set(static_cast<OptionBox>(i + 1),
                        IsDlgButtonChecked(hwnd_, id) == BST_CHECKED);
          }
        }
        focusReport();
      }
      break;
  }
}

void MainWindow::onTimer() {
  // Once the run shown has been stopped the bars stand where they are: a figure that its worker
  // wrote between its last look at the stop mark and the stop never reaches them.
  if (worker_->stopped()) return;
  const BarPositions p = barPositions(job_->currentIndex.load(std::memory_order_relaxed),
                                      job_->fileCount.load(std::memory_order_relaxed),
                                      job_->filePercent.load(std::memory_order_relaxed));
  setBarPosition(Bar::kFile, p.file);
  setBarPosition(Bar::kOverall, p.overall);
}

void MainWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi ? dpi : kDescriptionDpi;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  fonts_.make(dpi_);
  layOutControls(hwnd_, dpi_, fonts_);
}

void MainWindow::setBarPosition(Bar bar, int32_t position) {
  if (const int id = controlOf(bar)) {
    SendMessageA(control(id), PBM_SETPOS, clampBarPosition(position), 0);
  }
}

void MainWindow::setTimerPeriod(int32_t milliseconds) {
  const UINT p = milliseconds > 0 ? static_cast<UINT>(milliseconds) : 0;
  if (p == timerPeriod_) return;
  if (p > 0) {
    SetTimer(hwnd_, kProgressTimer, p, nullptr);
  } else {
    KillTimer(hwnd_, kProgressTimer);
  }
  timerPeriod_ = p;
}

}  // namespace sw
