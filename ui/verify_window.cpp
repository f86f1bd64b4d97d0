/*
 * A top-level window that checks one checksum list and shows the results as they arrive. open
 * registers the class and creates the window, and its WM_CREATE handler makes the controls and
 * starts a ListWorker. The worker posts kMsgListResults, and takeResults pulls its news into the
 * ResultList until the end arrives and finish runs. state_ controls this: results are taken and
 * Stop is enabled only while it is kChecking, and endState records the end time that the speed in
 * the status line uses. recheck retires the running worker instead of waiting for it, and ended
 * and waitForWorker tell the owner when the window and all of its workers are gone.
 */
#include "ui/verify_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "engine/lists/checksum_list.h"
#include "engine/lists/list_write.h"
#include "intake/drop_text.h"
#include "platform/code_page.h"
#include "platform/output_file.h"
#include "platform/win32_paths.h"
#include "ui/clipboard.h"
#include "ui/control_classes.h"
#include "ui/window_messages.h"

namespace sw {
namespace {

constexpr wchar_t kClassName[] = L"SumwardenVerifyWindow";
constexpr int kAppIcon = 1;  // resource id of the program's icon

// Sizes at 96 DPI: the window's outer size at first and at least, and the layout.
constexpr int kFirstWidth = 640, kFirstHeight = 420;
// WM_GETMINMAXINFO scales these to give the smallest outer size the user can drag the window to.
constexpr int kLeastWidth = 500, kLeastHeight = 260;
constexpr int kMargin = 8, kGap = 8;
constexpr int kButtonWidth = 88, kButtonHeight = 24, kBarHeight = 16;
// The row above the buttons holds the status text on the left and the check box, kBoxWidth wide,
// on the right.
constexpr int kLineHeight = 20, kBoxWidth = 150;  // the line under the list, its check box

struct ButtonSpec {
  int id;
  const wchar_t* text;
};
// In tab order after the list; laid out from the right in the reverse order.
constexpr ButtonSpec kButtons[] = {{kStopCheckButton, L"停止(&T)"},
                                   {kRecheckButton, L"重新校验(&R)"},
                                   {kCopyResultsButton, L"复制结果(&C)"},
                                   {kCloseButton, L"关闭"}};

// The class, registered once for each module that makes such windows.
bool classReady(HINSTANCE module, WNDPROC windowProc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A second window of the same module finds the class already there and does not register it
  // again.
  if (GetClassInfoExW(module, kClassName, &wc)) return true;
  // The list view and progress bar classes must be loaded before the first window makes its
  // controls.
  loadControlClasses(ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES);
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = module;
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(kAppIcon));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // The system-colour value plus one is the Win32 form for a class background brush of that
  // colour.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

HWND makeChild(HINSTANCE module, HWND parent, const wchar_t* className, const wchar_t* text,
               DWORD style, int id) {
  // Children start with no size; layOut gives them their places.
  return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
}

Text messageTitle() {
  return fromUtf8("验证校验和文件");
}

}  // namespace

// Only stores the arguments; open makes the window.
VerifyWindow::VerifyWindow(HINSTANCE module, const ListToVerify& list, MessageBox messageBox,
                           OpenList openList, ShowInFolder showInFolder)
    : list_(list),
      module_(module),
      messageBox_(std::move(messageBox)),
      openList_(std::move(openList)),
      showInFolder_(std::move(showInFolder)) {}

std::unique_ptr<VerifyWindow> VerifyWindow::open(HINSTANCE module, const ListToVerify& list,
                                                 MessageBox messageBox, OpenList openList,
                                                 ShowInFolder showInFolder) {
  // Null when the class cannot be registered or the window cannot be made, and the object is then
  // deleted.
  if (!classReady(module, &ownedWindowProc<VerifyWindow>)) return nullptr;
  std::unique_ptr<VerifyWindow> window(new VerifyWindow(
      module, list, std::move(messageBox), std::move(openList), std::move(showInFolder)));
  // WS_EX_CONTROLPARENT lets IsDialogMessageW move into and through the child controls. The window
  // is first made at its 96-DPI size because its DPI is known only once WM_CREATE has run.
  const HWND hwnd =
      CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, kClassName, L"",
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                      kFirstWidth, kFirstHeight, nullptr, nullptr, module, window.get());
  if (hwnd == nullptr) return nullptr;
  // dpi_ was set in onCreate, so the window is resized here to the size scaled for its monitor.
  SetWindowPos(hwnd, nullptr, 0, 0, scaled(kFirstWidth, window->dpi_),
               scaled(kFirstHeight, window->dpi_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  UpdateWindow(hwnd);
  return window;
}

VerifyWindow::~VerifyWindow() {
  // Destroying the window runs onDestroy, which silences the worker.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

bool VerifyWindow::ended() const {
  const auto finished = [](const std::unique_ptr<ListWorker>& w) { return w->finished(); };
  // True only once the window is gone and the current worker and every retired one have finished.
  return hwnd_ == nullptr && (!worker_ || worker_->finished()) &&
         std::all_of(retired_.begin(), retired_.end(), finished);
}

bool VerifyWindow::waitForWorker(std::chrono::milliseconds limit) {
  // Every worker shares one deadline: with a 1000 ms limit and a first wait of 700 ms, the next
  // worker is given about 300 ms, and after the deadline each is given 0.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool allEnded = true;
  const auto wait = [&](ListWorker& w) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!w.waitForEnd(std::max(left, std::chrono::milliseconds(0)))) allEnded = false;
  };
  for (const std::unique_ptr<ListWorker>& w : retired_) wait(*w);
  if (worker_) wait(*worker_);
  return allEnded;
}

// F5 anywhere in the window checks again, as 重新校验 does.
bool VerifyWindow::handleKeyboard(MSG& message) {
  if (hwnd_ == nullptr) return false;
  // F5 counts when it is sent to the window itself or to any of its children, such as the list.
  if (message.message == WM_KEYDOWN && message.wParam == VK_F5 &&
      (message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd))) {
    recheck();
    return true;
  }
  // IsDialogMessageW handles Tab, the buttons' access keys and the like; when it returns true the
  // caller must not dispatch the message again.
  return IsDialogMessageW(hwnd_, &message);
}

LRESULT VerifyWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onCreate();
      return 0;
    case WM_SIZE:
      layOut();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {scaled(kLeastWidth, dpi_), scaled(kLeastHeight, dpi_)};
      return 0;
    }
    case WM_DPICHANGED:
      // The high word of wParam carries the new DPI, and lParam the size and position the system
      // suggests at that DPI.
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_COMMAND:
      // Only clicks are acted on; other button notifications fall through to the default return.
      if (HIWORD(wParam) == BN_CLICKED) onCommand(LOWORD(wParam));
      return 0;
    case WM_NOTIFYFORMAT:
      // Asking for Unicode notifications makes the list view send LVN_GETDISPINFOW, the form
      // ResultList answers.
      return NFR_UNICODE;
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      // A double-click is handled here, before ResultList sees it; a click on empty space gives
      // item −1, which pathAt turns into an empty path.
      if (results_ && header.hwndFrom == results_->hwnd() && header.code == NM_DBLCLK) {
        rowActivated(reinterpret_cast<NMITEMACTIVATE&>(header).iItem);
        return 0;
      }
      if (results_ && results_->notified(header, &result)) return result;
      break;
    }
    case kMsgListResults:
      takeResults();
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// The controls at the window's DPI, the caption, the drop target; then the check.
void VerifyWindow::onCreate() {
  // The DPI is read first because every size and font below is scaled by it.
  dpi_ = dpiOf(hwnd_);
  results_ = std::make_unique<ResultList>(module_, hwnd_, kResultList);
  makeChild(module_, hwnd_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kStatusLine);
  makeChild(module_, hwnd_, L"BUTTON", L"只显示有问题的(&P)", WS_TABSTOP | BS_AUTOCHECKBOX,
            kProblemsOnlyBox);
  const HWND bar = makeChild(module_, hwnd_, PROGRESS_CLASSW, L"", 0, kListBar);
  // The bar runs from 0 to 100, and finish sets it to the full 100.
  SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  for (const ButtonSpec& b : kButtons) {
    makeChild(module_, hwnd_, L"BUTTON", b.text, WS_TABSTOP | BS_PUSHBUTTON, b.id);
  }
  // Fonts are set before layOut so that the controls are placed with the fonts they will show.
  useFonts();
  layOut();
  SetFocus(results_->hwnd());

  // The first callback accepts every drag over the window; what is dropped is sorted out in
  // filesDropped.
  dropTarget_.reset(
      new FileDropTarget([] { return true; },
                         [this](const Text& text, const std::vector<std::string>& utf8) {
                           filesDropped(text, utf8);
                         }));
  RegisterDragDrop(hwnd_, dropTarget_.get());
  // The check starts last, since startCheck uses the controls made above.
  startCheck();
}

// A worker for the list, which tells the window of its results by posting kMsgListResults, until
// the window silences it.
void VerifyWindow::startCheck() {
  state_ = State::kChecking;
  EnableWindow(control(kStopCheckButton), TRUE);
  SendMessageW(control(kListBar), PBM_SETPOS, 0, 0);
  setCaption("校验中 - ", list_.fileName);
  started_ = std::chrono::steady_clock::now();
  // The worker's callback holds only the window handle and posts to it, so the results are always
  // taken on the window thread by takeResults.
  const HWND hwnd = hwnd_;
  worker_ = ListWorker::start(NamedPath{list_.path, list_.utf8},
                              [hwnd] { PostMessageW(hwnd, kMsgListResults, 0, 0); });
  // A worker that cannot start leaves the state kFailed, so takeResults and stop never touch the
  // missing worker.
  if (!worker_) {
    endState(State::kFailed);
    setCaption("无法开始校验 - ", list_.fileName);
  }
  showStatus();
}

// The check shown so far is dropped; its worker, silenced, unwinds on its own. A result it
// posted before is taken from the new worker, which has nothing of the old one.
void VerifyWindow::recheck() {
  if (worker_) {
    // Silencing the worker before it is retired stops its posts. Finished workers are pruned on
    // each recheck, so retired_ keeps only the ones still unwinding.
    worker_->silence();
    std::erase_if(retired_, [](const std::unique_ptr<ListWorker>& w) { return w->finished(); });
    retired_.push_back(std::move(worker_));
  }
  results_->clear();
  startCheck();
}

// "已校验N个，X.X MB/秒": the entries done, and the bytes of the files read to their end over the
// time since the check began (until it ended).
void VerifyWindow::showStatus() {
  // Once the check has ended the time stops at ended_, so the speed shown stays fixed.
  const auto until = state_ == State::kChecking ? std::chrono::steady_clock::now() : ended_;
  const double seconds = std::chrono::duration<double>(until - started_).count();
  std::wstring text = L"已校验" + std::to_wstring(results_->size()) + L"个";
  // The guard keeps a check that has just begun from dividing by zero.
  if (seconds > 0) {
    wchar_t speed[48];
    // Example: 52,428,800 bytes over 4 seconds is 50 MB / 4 s, shown as "12.5 MB/秒".
    std::swprintf(speed, std::size(speed), L"，%.1f MB/秒",
                  static_cast<double>(results_->bytesRead()) / (1024.0 * 1024.0) / seconds);
    text += speed;
  }
  SetWindowTextW(control(kStatusLine), text.c_str());
}

void VerifyWindow::rowActivated(int item) {
  const NamedPath path = results_->pathAt(item);
  // Rows without a path, and a window with no callback for this, do nothing.
  if (!path.path.empty() && showInFolder_) showInFolder_(hwnd_, widePathOf(path));
}

void VerifyWindow::onDestroy() {
  // Silencing keeps the worker from posting to the window once it is gone. The drop registration
  // is revoked before the target it points at is freed.
  if (worker_) worker_->silence();
  RevokeDragDrop(hwnd_);
  dropTarget_.reset();
}

void VerifyWindow::onCommand(int id) {
  switch (id) {
    case kStopCheckButton:
      stop();
      break;
    case kCopyResultsButton:
      copyResults();
      break;
    case kRecheckButton:
      recheck();
      break;
    case kProblemsOnlyBox:
      // By the time the click arrives the auto check box has already flipped, so its new state is
      // read.
      results_->showProblemsOnly(IsDlgButtonChecked(hwnd_, kProblemsOnlyBox) == BST_CHECKED);
      break;
    case kCloseButton:
      // DestroyWindow goes through WM_DESTROY and therefore onDestroy.
      DestroyWindow(hwnd_);
      break;
    default:
      break;
  }
}

// The list fills the window above two rows: the status line with the check box on its right,
// then the bar on the left and the buttons on the right.
void VerifyWindow::layOut() {
  // WM_SIZE can come before onCreate has made the list, and then there is nothing to place.
  if (!results_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int margin = scaled(kMargin, dpi_), gap = scaled(kGap, dpi_);
  const int buttonWidth = scaled(kButtonWidth, dpi_), buttonHeight = scaled(kButtonHeight, dpi_);
  const int barHeight = scaled(kBarHeight, dpi_);
  const int lineHeight = scaled(kLineHeight, dpi_), boxWidth = scaled(kBoxWidth, dpi_);
  const int width = static_cast<int>(client.right);
  // Example at 96 DPI with a 640×380 client: the buttons' row starts at 348 and the status line at
  // 320, and the four buttons leave x at 632 − 4×88 − 4×8 = 248, so the bar is 240 wide.
  const int rowTop = static_cast<int>(client.bottom) - margin - buttonHeight;
  const int lineTop = rowTop - gap - lineHeight;
  int x = width - margin;
  // Placing the buttons from the right in reverse order puts the last of kButtons rightmost, while
  // the tab order keeps the order in which they were made.
  for (auto b = std::rbegin(kButtons); b != std::rend(kButtons); ++b) {
    x -= buttonWidth;
    MoveWindow(control(b->id), x, rowTop, buttonWidth, buttonHeight, TRUE);
    x -= gap;
  }
  // The bar is centred on the buttons' row: (24 − 16) / 2 = 4 pixels down at 96 DPI.
  MoveWindow(control(kListBar), margin, rowTop + (buttonHeight - barHeight) / 2,
             std::max(0, x - margin), barHeight, TRUE);
  MoveWindow(control(kProblemsOnlyBox), width - margin - boxWidth, lineTop, boxWidth, lineHeight,
             TRUE);
  // The text a little lower than the box's top, so that the two read as one line.
  const int textDrop = scaled(3, dpi_);
  MoveWindow(control(kStatusLine), margin, lineTop + textDrop,
             std::max(0, width - 2 * margin - boxWidth - gap), lineHeight - textDrop, TRUE);
  MoveWindow(results_->hwnd(), margin, margin, std::max(0, width - 2 * margin),
             std::max(0, lineTop - gap - margin), TRUE);
  // The columns are fitted after the list has its new size, since fitColumns reads the list's
  // client width.
  results_->fitColumns(dpi_);
}

void VerifyWindow::useFonts() {
  // The fonts are remade for the current DPI and then given to every child, the list view
  // included.
  fonts_.make(dpi_);
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.windowFont()), TRUE);
  }
}

void VerifyWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
  // A DPI of 0 falls back to kDescriptionDpi.
  dpi_ = dpi ? dpi : kDescriptionDpi;
  useFonts();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos sends WM_SIZE only when the size changes, so the layout is redone here for the
  // new DPI in any case.
  layOut();
}

void VerifyWindow::takeResults() {
  // After Stop nothing more is shown: what the worker queued meanwhile stays with it.
  if (state_ != State::kChecking) return;
  // Reaching this point means kChecking, which only a started worker sets, so worker_ exists here.
  const ListCheckNews news = worker_->take();
  results_->add(news.entries);
  SendMessageW(control(kListBar), PBM_SETPOS, worker_->progress(), 0);
  // The end is handled after this batch's entries have been added, so finish sees every row.
  if (news.end) finish(*news.end);
  showStatus();
}

void VerifyWindow::finish(const ListCheckEnd& end) {
  const Text title = messageTitle();
  // The cases are checked in order: a read error first, then a list whose only lines were
  // unsupported (three SM3 lines and nothing else, say), then one with no lines at all. A list
  // with unsupported lines and some rows still ends as done, with the warning shown after it.
  if (end.readError != 0) {
    endState(State::kFailed);
    setCaption("无法读取校验和文件 - ", list_.fileName);
    if (messageBox_) {
      messageBox_(hwnd_,
                  fromUtf8("无法读取校验和文件：\r\n") + list_.path + "\r\n\r\n" +
                      systemErrorText(end.readError),
                  title, MB_OK | MB_ICONERROR);
    }
  } else if (end.check.unsupportedLines > 0 && results_->size() == 0) {
    endState(State::kFailed);
    setCaption("不支持的校验算法 - ", list_.fileName);
    if (messageBox_) messageBox_(hwnd_, unsupportedText(end.check), title, MB_OK | MB_ICONWARNING);
  } else if (results_->size() == 0) {
    endState(State::kFailed);
    setCaption("没有校验和行 - ", list_.fileName);
    if (messageBox_) {
      messageBox_(hwnd_, fromUtf8("这个文件中没有校验和行：\r\n") + list_.path, title,
                  MB_OK | MB_ICONWARNING);
    }
  } else {
    endState(State::kDone);
    SendMessageW(control(kListBar), PBM_SETPOS, 100, 0);
    setCaption("校验结果 - ", wideFromAnsi(checkSummary(results_->counts())));
    if (end.check.unsupportedLines > 0 && messageBox_) {
      messageBox_(hwnd_, unsupportedText(end.check), title, MB_OK | MB_ICONWARNING);
    }
  }
}

// "这个文件中有N行是本程序不支持的算法（SM3）的校验值：" and the list's path.
Text VerifyWindow::unsupportedText(const ListCheck& check) const {
  Text text = fromUtf8("这个文件中有") +
              integerToText(static_cast<int64_t>(check.unsupportedLines)) +
              fromUtf8("行是本程序不支持的算法");
  // When no algorithm name is known, the parenthesised name is left out.
  if (!check.unsupportedAlgorithm.empty()) {
    text += fromUtf8("（") + check.unsupportedAlgorithm + fromUtf8("）");
  }
  return text + fromUtf8("的校验值：\r\n") + list_.path;
}

void VerifyWindow::stop() {
  // Stop acts only during a check, so a second press, or one after the end, does nothing.
  if (state_ != State::kChecking) return;
  worker_->stop();
  endState(State::kStopped);
  setCaption("已停止 - ", wideFromAnsi(checkSummary(results_->counts())));
  showStatus();
}

void VerifyWindow::copyResults() {
  // Both forms go on the clipboard: the code-page lines and the lines with the full Unicode names.
  putTextAndUnicodeOnClipboard(results_->lines(), results_->unicodeLines(), hwnd_);
}

// Every checksum list dropped opens a window of its own; this one keeps its results.
void VerifyWindow::filesDropped(const Text& eventText, const std::vector<std::string>& utf8Paths) {
  bool anyList = false;
  for (const NamedPath& path : namedPaths(dropEventPaths(eventText, activeCharRule()), utf8Paths)) {
    const ListToVerify list = listToVerify(widePathOf(path));
    // Dropped items that do not look like checksum lists are skipped without a message of their
    // own.
    if (!looksLikeListPath(list.fileName)) continue;
    anyList = true;
    if (openList_) openList_(list);
  }
  // The hint is shown only when nothing dropped was a list.
  if (!anyList && messageBox_) {
    messageBox_(hwnd_,
                fromUtf8("请拖放校验和文件：扩展名为 " + joinedListExtensions(".", "、", " 或 ") +
                         "，或名称以 SUMS 结尾的文件。"),
                messageTitle(), MB_OK | MB_ICONINFORMATION);
  }
}

void VerifyWindow::setCaption(std::string_view utf8Prefix, const std::wstring& rest) {
  SetWindowTextW(hwnd_, (wideOf(utf8Prefix) + rest).c_str());
}

// The check is over, one way or another: Stop has nothing left to do.
void VerifyWindow::endState(State state) {
  state_ = state;
  ended_ = std::chrono::steady_clock::now();
  const HWND stopButton = control(kStopCheckButton);
  // Focus moves off the Stop button before it is disabled, so the keyboard is not left on a
  // control that no longer takes input.
  if (GetFocus() == stopButton) SetFocus(results_->hwnd());
  EnableWindow(stopButton, FALSE);
}

}  // namespace sw
