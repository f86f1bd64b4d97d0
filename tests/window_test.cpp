// The real main window, driven in-process on the test's thread (under Wine with Xvfb here).
#include <ole2.h>
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <psapi.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/report/labels.h"
#include "intake/command_line_win32.h"
#include "platform/code_page.h"
#include "platform/win32_paths.h"
#include "tests/test_support.h"
#include "tests/window_fixture.h"
#include "ui/main_window.h"
#include "ui/report_box.h"

namespace sw {
namespace {

// The five buttons, the four of them that a run disables, and the six option boxes.
constexpr int kButtonIds[] = {kBrowseButton, kClearButton, kCopyButton, kSaveButton, kStopButton};
constexpr int kIdleButtonIds[] = {kBrowseButton, kClearButton, kCopyButton, kSaveButton};
constexpr int kOptionBoxIds[] = {kVersionBox, kTimeBox,  kMd5Box,
                                 kSha1Box,    kCrc32Box, kUpperCaseBox};

TEST_F(WindowTest, StartState) {
  EXPECT_EQ(caption(), "Sumwarden");
  EXPECT_EQ(report(), "");
  EXPECT_EQ(GetFocus(), control(kReportBox));
  for (int id : kButtonIds) EXPECT_TRUE(enabled(id)) << id;
  for (int id : kOptionBoxIds) EXPECT_EQ(IsDlgButtonChecked(window->hwnd(), id), BST_CHECKED) << id;
  EXPECT_EQ(barPosition(Bar::kFile), 0);
  EXPECT_EQ(barPosition(Bar::kOverall), 0);
  EXPECT_EQ(window->timerPeriod(), 0u);

  // Fixed frame, no minimize or maximize box, outer size 500 x 335.
  const LONG style = GetWindowLongA(window->hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  RECT outer;
  GetWindowRect(window->hwnd(), &outer);
  EXPECT_EQ(outer.right - outer.left, kWindowWidth);
  EXPECT_EQ(outer.bottom - outer.top, kWindowHeight);

  // Every control where the description puts it, with its text.
  for (const ControlSpec& c : kControls) {
    const HWND h = control(c.id);
    ASSERT_NE(h, nullptr) << c.name;
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, window->hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, c.x) << c.name;
    EXPECT_EQ(r.top, c.y) << c.name;
    EXPECT_EQ(r.right - r.left, c.width) << c.name;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.name;
    char text[64];
    GetWindowTextA(h, text, sizeof text);
    if (c.kind != ControlKind::kEdit && c.kind != ControlKind::kProgressBar) {
      EXPECT_EQ(Text(text), u(c.text)) << c.name;
    }
  }
  const LONG edit = GetWindowLongA(control(kReportBox), GWL_STYLE);
  EXPECT_TRUE(edit & ES_MULTILINE);
  EXPECT_TRUE(edit & WS_HSCROLL);
  EXPECT_TRUE(edit & WS_VSCROLL);
  EXPECT_FALSE(edit & ES_READONLY);
  EXPECT_FALSE(edit & ES_NOHIDESEL);
}

TEST_F(WindowTest, RunsCaptionAndClear) {
  const Text a = digitsFile("a.txt");
  const Text b = digitsFile(u("中文.txt"));
  runOver({a, b});
  EXPECT_EQ(report(), digitsBlock(a) + digitsBlock(b));
  EXPECT_EQ(caption(), u("Sumwarden - 已校验2个文件"));
  for (int id : kButtonIds) EXPECT_TRUE(enabled(id)) << id;
  EXPECT_EQ(barPosition(Bar::kFile), 100);
  EXPECT_EQ(barPosition(Bar::kOverall), 100);
  EXPECT_EQ(window->timerPeriod(), 0u);
  EXPECT_EQ(GetFocus(), control(kReportBox));

  click(kClearButton);
  EXPECT_EQ(report(), "");
  EXPECT_EQ(caption(), "Sumwarden");
  runOver({a});
  EXPECT_EQ(caption(), u("Sumwarden - 已校验3个文件"));

  // A cancelled dialog runs over no files and still rewrites the caption.
  chosen = ChosenFiles{};
  click(kClearButton);
  click(kBrowseButton);
  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
  pumpFor(20);
  EXPECT_EQ(caption(), u("Sumwarden - 已校验3个文件"));
  EXPECT_EQ(report(), "");
}

TEST_F(WindowTest, BrowseRefusesASelectionTooLargeWithAMessage) {
  chosen = ChosenFiles{false, true, {}};
  click(kBrowseButton);
  pumpFor(50);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(caption(), "Sumwarden");
  EXPECT_EQ(GetFocus(), control(kReportBox));
}

// Typed text stays, and the user's selection and caret are where they were after appends.
TEST_F(WindowTest, AppendsKeepTheUsersTextAndSelection) {
  const HWND box = control(kReportBox);
  SetWindowTextA(box, "typed by hand\r\n");
  SendMessageA(box, EM_SETSEL, 2, 6);
  runOver({digitsFile("a.txt")});
  EXPECT_EQ(report(), "typed by hand\r\n" + digitsBlock(dir.text("a.txt")));
  DWORD start = 0, end = 0;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// Where the user is in the report box: the selection and the first line shown.
struct BoxView {
  DWORD start = 0, end = 0;
  LRESULT firstLine = 0;
  bool operator==(const BoxView&) const = default;
  friend void PrintTo(const BoxView& v, std::ostream* out) {
    *out << "selection " << v.start << "-" << v.end << ", first line " << v.firstLine;
  }
};

BoxView viewOf(HWND box) {
  BoxView view;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&view.start),
               reinterpret_cast<LPARAM>(&view.end));
  view.firstLine = SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0);
  return view;
}

// The position after the last character, counted as the box counts its caret positions.
DWORD endOf(HWND box) {
  const LRESULT lastLine = SendMessageA(box, EM_GETLINECOUNT, 0, 0) - 1;
  const LRESULT lastStart = SendMessageA(box, EM_LINEINDEX, lastLine, 0);
  return static_cast<DWORD>(lastStart + SendMessageA(box, EM_LINELENGTH, lastStart, 0));
}

// Puts the caret at the end of the report and the end in view, as Ctrl+End does.
void caretToEnd(HWND box) {
  const DWORD end = endOf(box);
  SendMessageA(box, EM_SETSEL, end, end);
  SendMessageA(box, EM_SCROLLCARET, 0, 0);
}

// True when the last two lines of the report (a block ends with an empty line) and the caret on
// the empty line below them are shown whole in the box.
bool endShown(HWND box) {
  RECT shown;
  SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
  const LRESULT lines = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
  const auto topOf = [box](LRESULT line) {
    const LRESULT at =
        SendMessageA(box, EM_POSFROMCHAR, SendMessageA(box, EM_LINEINDEX, line, 0), 0);
    return at == -1 ? INT_MIN : static_cast<short>(HIWORD(at));
  };
  const int above = topOf(lines - 3), last = topOf(lines - 2);
  const int lineHeight = last - above;
  POINT caret{};
  GetCaretPos(&caret);
  return above != INT_MIN && lineHeight > 0 && above >= shown.top && caret.y == last + lineHeight &&
         caret.y + lineHeight <= shown.bottom;
}

// With the caret at the end of the report and the end in view, appended lines come into view
// and the caret stays at the end, over a run and the next; with the caret elsewhere, or the
// view scrolled away from the end, nothing moves. Text the user typed stays where it was.
TEST_F(WindowTest, AppendedLinesComeIntoViewWhileTheCaretIsAtTheEnd) {
  const HWND box = control(kReportBox);
  std::vector<Text> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(digitsFile("f" + std::to_string(i) + ".txt"));
  Text expected;
  for (const Text& p : paths) expected += digitsBlock(p);

  // The empty box has the caret at its end. Six blocks of eight lines overflow it.
  runOver(paths);
  ASSERT_EQ(report(), expected);
  EXPECT_GT(SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(viewOf(box).start, endOf(box));
  EXPECT_EQ(viewOf(box).end, endOf(box));
  EXPECT_TRUE(endShown(box));
  runOver(paths);
  EXPECT_EQ(viewOf(box).start, endOf(box));
  EXPECT_TRUE(endShown(box)) << "after a second run";

  // The caret elsewhere, or at the end with the view scrolled up: nothing moves.
  const struct {
    const char* name;
    std::function<void()> place;
  } kElsewhere[] = {
      {"caret at the start",
       [&] {
         SendMessageA(box, EM_SETSEL, 0, 0);
         SendMessageA(box, EM_SCROLLCARET, 0, 0);
       }},
      {"a selection up to the end",
       [&] {
         caretToEnd(box);
         SendMessageA(box, EM_SETSEL, 5, endOf(box));
       }},
      {"caret at the end, view scrolled up",
       [&] {
         caretToEnd(box);
         SendMessageA(box, EM_LINESCROLL, 0, -3);
       }},
  };
  for (const auto& c : kElsewhere) {
    c.place();
    const BoxView before = viewOf(box);
    const Text text = report();
    runOver({paths[0]});
    EXPECT_EQ(viewOf(box), before) << c.name;
    EXPECT_EQ(report(), text + digitsBlock(paths[0])) << c.name;
  }

  // Typed at the end, the text stays in front of the new lines, and the view follows them.
  caretToEnd(box);
  const Text before = report();
  pressKeys({'Z'});
  ASSERT_TRUE(pumpUntil([&] { return report() == before + "z"; }));
  runOver({paths[0]});
  EXPECT_EQ(report(), before + "z" + digitsBlock(paths[0]));
  EXPECT_EQ(viewOf(box).start, endOf(box));
  EXPECT_TRUE(endShown(box));
}

// Esc in the report box leaves the window and its report as they were, idle and during a run.
// The letter typed after Esc, at the start of the report, shows that Esc has been handled.
TEST_F(WindowTest, EscInTheReportBoxKeepsTheWindowAndItsReport) {
  const HWND hwnd = window->hwnd();
  const HWND box = control(kReportBox);
  runOver({digitsFile("a.txt")});
  const Text before = report();
  ASSERT_EQ(GetFocus(), box);
  SendMessageA(box, EM_SETSEL, 0, 0);
  pressKeys({VK_ESCAPE});
  pressKeys({'X'});
  ASSERT_TRUE(pumpUntil([&] { return !IsWindow(hwnd) || reportStartsWith("x"); }));
  ASSERT_TRUE(IsWindow(hwnd)) << "Esc closed the idle window";
  EXPECT_EQ(report(), "x" + before);

  const Text big = dir.write("big.bin", std::string(120u << 20, 'b'));
  chosen = ChosenFiles{true, false, {big}};
  click(kBrowseButton);
  ASSERT_TRUE(pumpUntil([&] { return window->job().filePercent.load() > 0; }));
  ASSERT_TRUE(window->worker().running());
  ASSERT_EQ(GetFocus(), box);
  SendMessageA(box, EM_SETSEL, 0, 0);
  pressKeys({VK_ESCAPE});
  pressKeys({'Y'});
  ASSERT_TRUE(pumpUntil([&] { return !IsWindow(hwnd) || reportStartsWith("yx"); }));
  ASSERT_TRUE(IsWindow(hwnd)) << "Esc closed the window during a run";
  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
  pumpFor(20);
  const Text after = report();
  EXPECT_EQ(after.substr(0, 2 + before.size()), "yx" + before);
  EXPECT_NE(after.find(u("文件名：big.bin")), Text::npos);
  EXPECT_EQ(caption(), u("Sumwarden - 已校验2个文件")) << "the run went on to its end";
}

// The system's close command still closes the window: Alt+F4 with the focus in the report box,
// and Close of the system menu (the close button gives the same command).
TEST_F(WindowTest, TheSystemsCloseCommandStillClosesTheWindow) {
  const struct {
    const char* name;
    std::function<void(HWND)> close;
  } kWays[] = {
      {"Alt+F4",
       [](HWND) {
         pressKeys({VK_MENU, VK_F4});
       }},
      {"the system menu's Close",
       [](HWND hwnd) { PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& way : kWays) {
    openWindow();
    const HWND hwnd = window->hwnd();
    SetWindowTextA(control(kReportBox), "a report");
    ASSERT_EQ(GetFocus(), control(kReportBox)) << way.name;
    way.close(hwnd);
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(hwnd); }, 5000)) << way.name;
    EXPECT_EQ(window->hwnd(), nullptr) << way.name;
  }
}

TEST_F(WindowTest, StopInTheMiddleOfALargeFile) {
  const Text small = digitsFile("a.txt");
  runOver({small});
  const Text before = report();
  const Text big = dir.write("big.bin", std::string(120u << 20, 'x'));
  chosen = ChosenFiles{true, false, {big, small}};
  click(kBrowseButton);
  // Stop once the first chunks of the big file have been read.
  VerifyJob& job = window->job();
  ASSERT_TRUE(pumpUntil([&] {
    return job.fileCount.load() == 2 && job.currentIndex.load() == 1 && job.filePercent.load() > 0;
  }));
  EXPECT_FALSE(enabled(kBrowseButton));
  click(kStopButton);
  const int barsAtStop[2] = {barPosition(Bar::kFile), barPosition(Bar::kOverall)};
  // The buttons are enabled at once, before the worker has unwound.
  for (int id : kIdleButtonIds) EXPECT_TRUE(enabled(id)) << id;
  const Text cut = before + u("文件名：big.bin\r\n") + u("文件路径：") + big + "\r\n" +
                   u("文件尺寸：125829120字节(120M)\r\n");
  const Text afterStop = report();
  ASSERT_EQ(afterStop.substr(0, cut.size()), cut);
  EXPECT_EQ(afterStop.substr(afterStop.size() - 4), "\r\n\r\n") << "the time line, then Stop's";
  EXPECT_EQ(caption(), u("Sumwarden - 已校验1个文件"));
  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
  pumpFor(100);
  EXPECT_EQ(report(), afterStop) << "nothing is appended after Stop";
  EXPECT_EQ(caption(), u("Sumwarden - 已校验1个文件"));
  // The timer goes on, but the bars stand where Stop found them.
  EXPECT_EQ(window->timerPeriod(), 50u);
  EXPECT_EQ(barPosition(Bar::kFile), barsAtStop[0]);
  EXPECT_EQ(barPosition(Bar::kOverall), barsAtStop[1]);

  click(kStopButton);  // Stop while idle appends a line end each time
  EXPECT_EQ(report(), afterStop + "\r\n");
}

// The worker never waits for the window thread: over many files the report holds every block in
// the order of the list, whether the window carries out the worker's calls as they come or
// only after the worker has ended; the end of the run (caption, buttons, bar) shows either way.
TEST_F(WindowTest, ManyFilesAreReportedInTheirOrder) {
  const std::vector<Text> paths = digitsFiles(300);
  const Text expected = digitsBlocks(paths);
  VerifyJob& job = window->job();
  for (bool pumping : {true, false}) {
    SCOPED_TRACE(pumping ? "carried out as they come" : "carried out after the run");
    click(kClearButton);
    chosen = ChosenFiles{true, false, paths};
    click(kBrowseButton);
    if (!pumping) {
      ASSERT_TRUE(window->worker().waitForEnd(std::chrono::seconds(20)));
      EXPECT_EQ(job.currentIndex.load(), 301);
      EXPECT_TRUE(window->workerCallsWaiting());
    }
    ASSERT_TRUE(
        pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
    EXPECT_EQ(report(), expected);
    EXPECT_EQ(caption(),
              u(pumping ? "Sumwarden - 已校验300个文件" : "Sumwarden - 已校验600个文件"));
    for (int id : kButtonIds) EXPECT_TRUE(enabled(id)) << id;
    EXPECT_EQ(barPosition(Bar::kFile), 100);
    EXPECT_EQ(barPosition(Bar::kOverall), 100);
    EXPECT_EQ(window->timerPeriod(), 0u);
  }
}

// Stop while the blocks of many files wait to be carried out: they are shown first, then Stop's
// line end, and nothing of the run after it.
TEST_F(WindowTest, StopShowsWhatWasQueuedBeforeItAndNothingAfter) {
  const std::vector<Text> paths = digitsFiles(400);
  const Text all = digitsBlocks(paths);
  runOver({paths[0]});
  const Text before = report();
  VerifyJob& job = window->job();
  chosen = ChosenFiles{true, false, paths};
  click(kBrowseButton);
  ASSERT_TRUE(waitWithoutPumping([&] { return job.currentIndex.load() >= 100; }));
  const int32_t inHand = job.currentIndex.load();
  ASSERT_TRUE(window->workerCallsWaiting());
  click(kStopButton);
  const Text atStop = report();
  for (int id : kIdleButtonIds) EXPECT_TRUE(enabled(id)) << id;

  // Every block before the one in hand is there, then a part of the list's report, then "\r\n".
  ASSERT_GE(atStop.size(), before.size() + digitsBlock(paths[0]).size() * (inHand - 1) + 2);
  ASSERT_EQ(atStop.substr(0, before.size()), before);
  const Text shown = atStop.substr(before.size(), atStop.size() - before.size() - 2);
  EXPECT_EQ(shown, all.substr(0, shown.size()));
  EXPECT_EQ(atStop.substr(atStop.size() - 2), "\r\n");

  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
  pumpFor(50);
  EXPECT_EQ(report(), atStop) << "a line was appended after Stop";
  EXPECT_EQ(caption(), u("Sumwarden - 已校验1个文件"));
  EXPECT_LE(job.currentIndex.load(), 400) << "the run went on after Stop";
}

// An option box changed during a run takes effect at the run's next step that asks it, however
// it was changed: the MD5 box cleared while the first file is being hashed leaves out the MD5
// line of that file and of the next; set again, it brings the line back.
TEST_F(WindowTest, ABoxChangedDuringARunCountsFromTheNextStep) {
  const Text big = dir.write("big.bin", std::string(60u << 20, 'm'));
  const Text small = digitsFile("a.txt");
  const HWND hwnd = window->hwnd();
  const struct {
    const char* name;
    std::function<void()> toggle;
  } kWays[] = {
      {"a click", [&] { click(kMd5Box); }},
      {"the space key",
       [&] {
         SetFocus(control(kMd5Box));
         const UINT state = IsDlgButtonChecked(hwnd, kMd5Box);
         pressKeys({VK_SPACE});
         ASSERT_TRUE(pumpUntil([&] { return IsDlgButtonChecked(hwnd, kMd5Box) != state; }));
       }},
      {"code",
       [&] {
         CheckDlgButton(
             hwnd, kMd5Box,
             IsDlgButtonChecked(hwnd, kMd5Box) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
       }},
  };
  VerifyJob& job = window->job();
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.name);
    click(kClearButton);
    chosen = ChosenFiles{true, false, {big, small}};
    click(kBrowseButton);
    // Under way in the big file: a figure short of 100, which the run before cannot have left.
    ASSERT_TRUE(pumpUntil([&] {
      const int32_t percent = job.filePercent.load();
      return job.fileCount.load() == 2 && job.currentIndex.load() == 1 && percent > 0 &&
             percent < 100;
    }));
    way.toggle();
    ASSERT_EQ(IsDlgButtonChecked(hwnd, kMd5Box), BST_UNCHECKED);
    ASSERT_EQ(job.currentIndex.load(), 1) << "the big file was done before the box changed";
    ASSERT_TRUE(
        pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
    Text r = report();
    EXPECT_EQ(r.find(u("MD5：")), Text::npos) << toUtf8(r);
    EXPECT_NE(r.find(u("文件名：a.txt")), Text::npos);
    EXPECT_NE(r.find(u("SHA1：F7C3BC1D808E04732ADF679965CCC34CA7AE3441")), Text::npos);

    way.toggle();
    ASSERT_EQ(IsDlgButtonChecked(hwnd, kMd5Box), BST_CHECKED);
    click(kClearButton);
    runOver({small});
    EXPECT_EQ(report(), digitsBlock(small));
  }
}

// Closing the window during a run over many files, with the worker's calls waiting to be carried
// out or while they are carried out as they come: the worker ends, nothing of the run reaches
// any window afterwards, and a new window starts empty.
TEST_F(WindowTest, ClosingDuringARunOfManyFiles) {
  const std::vector<Text> paths = digitsFiles(400);
  for (bool pumping : {false, true}) {
    SCOPED_TRACE(pumping ? "calls carried out as they come" : "calls waiting");
    openWindow();
    VerifyJob& job = window->job();
    chosen = ChosenFiles{true, false, paths};
    click(kBrowseButton);
    const auto started = [&] { return job.currentIndex.load() >= 50; };
    ASSERT_TRUE(pumping ? pumpUntil(started) : waitWithoutPumping(started));
    if (!pumping) {
      ASSERT_TRUE(window->workerCallsWaiting());
    }
    const HWND hwnd = window->hwnd();
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(window->hwnd(), nullptr);
    EXPECT_FALSE(window->workerCallsWaiting());
    EXPECT_TRUE(window->waitForWorker(MainWindow::kWorkerEndWait));
    EXPECT_LE(job.currentIndex.load(), 400) << "the run went on after the close";
    EXPECT_EQ(job.verifiedTotal, 0);
    pumpFor(50);  // a wake-up still on its way finds no window
    openWindow();
    pumpFor(50);
    EXPECT_EQ(report(), "");
    EXPECT_EQ(caption(), "Sumwarden");
  }
}

TEST_F(WindowTest, DropsStartARunAndAreRefusedDuringOne) {
  IDropTarget* target = window->dropTarget();
  ASSERT_NE(target, nullptr);
  // The target is the one registered for the window.
  EXPECT_EQ(RegisterDragDrop(window->hwnd(), target), DRAGDROP_E_ALREADYREGISTERED);

  const Text a = digitsFile("a.txt");
  const Text folder = dir.folder(u("文件夹"));
  FakeDataObject files(CF_HDROP, fileList({a, folder}));
  const POINTL point{10, 10};
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  ASSERT_EQ(target->DragEnter(&files, MK_LBUTTON, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  effect = DROPEFFECT_MOVE;  // a source that would move is never told to
  target->DragOver(MK_LBUTTON, point, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->Drop(&files, MK_LBUTTON, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
  pumpFor(20);
  const Text r = report();
  EXPECT_EQ(r.substr(0, digitsBlock(a).size()), digitsBlock(a));
  EXPECT_NE(r.find(u("文件名：文件夹\r\n")), Text::npos);
  EXPECT_EQ(caption(), u("Sumwarden - 已校验2个文件"));
  EXPECT_EQ(GetFocus(), control(kReportBox));

  // Dragged text is not taken.
  const char kText[] = "some text";
  const HGLOBAL textMemory = GlobalAlloc(GMEM_MOVEABLE, sizeof kText);
  memcpy(GlobalLock(textMemory), kText, sizeof kText);
  GlobalUnlock(textMemory);
  FakeDataObject text(CF_TEXT, textMemory);
  effect = DROPEFFECT_COPY;
  target->DragEnter(&text, MK_LBUTTON, point, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  target->Drop(&text, MK_LBUTTON, point, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  pumpFor(50);
  EXPECT_EQ(report(), r);

  // During a run a drop is refused and the run goes on undisturbed.
  const Text big = dir.write("big.bin", std::string(60u << 20, 'y'));
  chosen = ChosenFiles{true, false, {big}};
  click(kBrowseButton);
  ASSERT_TRUE(window->worker().running());
  FakeDataObject other(CF_HDROP, fileList({a}));
  effect = DROPEFFECT_COPY;
  target->DragEnter(&other, MK_LBUTTON, point, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  target->Drop(&other, MK_LBUTTON, point, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
  pumpFor(20);
  EXPECT_EQ(caption(), u("Sumwarden - 已校验3个文件"));
  const Text after = report().substr(r.size());
  EXPECT_EQ(after.find(u("文件名：a.txt")), Text::npos) << "the refused drop ran";
  EXPECT_NE(after.find(u("文件名：big.bin")), Text::npos);
}

// A dropped file whose name the code page cannot hold is read through its short path, which the
// report shows; it is never reported missing.
TEST_F(WindowTest, ADroppedNameTheCodePageCannotHold) {
  const std::wstring folder(dir.path().wstring());
  const std::wstring path = folder + L"\\\u0E20\u0E32\u0E29\u0E32.txt";
  ASSERT_TRUE(writeWideFile(path, "123456789"));

  FakeDataObject files(CF_HDROP, wideFileList({path}));
  DWORD effect = DROPEFFECT_COPY;
  window->dropTarget()->DragEnter(&files, MK_LBUTTON, POINTL{5, 5}, &effect);
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(window->dropTarget()->Drop(&files, MK_LBUTTON, POINTL{5, 5}, &effect), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
  const Text r = report();
  EXPECT_EQ(r.find(u("文件不存在")), Text::npos) << toUtf8(r);
  EXPECT_EQ(r.find('?'), Text::npos) << toUtf8(r);
  EXPECT_NE(r.find(u("CRC32：CBF43926")), Text::npos) << toUtf8(r);
  EXPECT_NE(r.find(u("文件尺寸：9字节")), Text::npos) << toUtf8(r);
}

// Where the volume makes no short names, a file whose name the code page cannot hold, dropped,
// chosen in the dialog or named on the command line, is still read, by its wide path, and its
// block has the digests; the report shows the nearest ANSI text of its path, unchanged.
TEST_F(WindowTest, ANameWithoutAShortFormIsStillRead) {
  const NoShortForms noShortForms;
  const std::wstring path = dir.path().wstring() + L"\\\uD55C\uAD6D\uC5B4.txt";
  ASSERT_TRUE(writeWideFile(path, "123456789"));
  const Text ansi = ansiPathFor(path);
  ASSERT_NE(ansi.find('?'), Text::npos) << "a short form was used";
  // The block, but for the time line, which the test cannot set by the ANSI path.
  const auto withoutTime = [](Text block) {
    const size_t at = block.find(u("修改时间："));
    if (at != Text::npos) block.erase(at, block.find("\r\n", at) + 2 - at);
    return block;
  };
  const Text expected = withoutTime(digitsBlock(ansi));

  const std::function<void()> ways[] = {
      [&] {
        FakeDataObject files(CF_HDROP, wideFileList({path}));
        DWORD effect = DROPEFFECT_COPY;
        window->dropTarget()->DragEnter(&files, MK_LBUTTON, POINTL{5, 5}, &effect);
        effect = DROPEFFECT_COPY;
        window->dropTarget()->Drop(&files, MK_LBUTTON, POINTL{5, 5}, &effect);
      },
      [&] {
        chosen = ChosenFiles{true, false, {ansi}, {namedPathOf(path).utf8}};
        click(kBrowseButton);
      },
      [&] {
        window->start(startRequestFor(commandLineArguments((L"x.exe \"" + path + L"\"").c_str())));
      },
  };
  for (size_t i = 0; i < std::size(ways); ++i) {
    click(kClearButton);
    ways[i]();
    // A start's paths wait a moment for others that may be handed on: the run has ended once the
    // report holds its block and the worker is done.
    ASSERT_TRUE(pumpUntil([&] {
      return !report().empty() && window->worker().waitForEnd(std::chrono::milliseconds(0));
    }));
    pumpFor(20);
    EXPECT_EQ(withoutTime(report()), expected) << "way " << i << ": " << toUtf8(report());
  }
}

TEST_F(WindowTest, CopyPlacesTheReportOnTheClipboard) {
  const auto clipboard = [] {
    Text text = "(nothing)";
    if (OpenClipboard(nullptr)) {
      if (HANDLE h = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
      }
      CloseClipboard();
    }
    return text;
  };
  click(kCopyButton);
  EXPECT_EQ(clipboard(), "");
  runOver({digitsFile("a.txt")});
  SetFocus(control(kCopyButton));
  click(kCopyButton);
  EXPECT_EQ(clipboard(), report());
  EXPECT_EQ(GetFocus(), control(kReportBox));
}

TEST_F(WindowTest, SaveWritesTheReportBytes) {
  runOver({digitsFile("a.txt")});
  const Text target = dir.write(u("报告.txt"), std::string(5000, 'o'));  // longer than the report
  saveAs = target;
  click(kSaveButton);
  ASSERT_EQ(dialogStartedWith.size(), 1u);
  EXPECT_EQ(dialogStartedWith[0], u("校验信息"));
  std::string bytes = test::readFile(target);
  EXPECT_EQ(bytes, report()) << "replaced, not merged";
  EXPECT_EQ(bytes.substr(0, 8), "\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xBA");  // 文件名： in GBK
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
  EXPECT_TRUE(messages.empty());

  // The next dialog starts from the path chosen; a cancel writes nothing.
  saveAs.clear();
  click(kClearButton);
  click(kSaveButton);
  ASSERT_EQ(dialogStartedWith.size(), 2u);
  EXPECT_EQ(dialogStartedWith[1], target);
  EXPECT_EQ(test::readFile(target), bytes);
  EXPECT_EQ(window->saveFileName(), target);

  // An empty report gives an empty file.
  saveAs = target;
  click(kSaveButton);
  EXPECT_EQ(test::readFile(target), "");
  EXPECT_EQ(GetFocus(), control(kReportBox));
}

TEST_F(WindowTest, SaveThatCannotWriteSaysSo) {
  SetWindowTextA(control(kReportBox), "keep me");
  saveAs = dir.text("no-such-folder") + "\\r.txt";
  click(kSaveButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find(saveAs), Text::npos);
  EXPECT_EQ(messages[0].title, u("保存"));
  EXPECT_EQ(report(), "keep me");

  // A file another program holds open without sharing.
  const Text held = dir.write("held.txt", "old");
  const HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  saveAs = held;
  click(kSaveButton);
  CloseHandle(h);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].text.find(held), Text::npos);
  EXPECT_EQ(report(), "keep me");
  EXPECT_EQ(test::readFile(held), "old");
}

// Stop at random moments of many runs: no line after a Stop, the buttons enabled at once, and
// no handles or memory left behind by the stopped runs.
TEST_F(WindowTest, StopUnderStress) {
  const Text small = digitsFile("a.txt");
  const Text big = dir.write("big.bin", std::string(24u << 20, 'z'));
  const std::vector<Text> paths = {small, big, small, small, big};
  std::mt19937 random(20261211);
  const auto handles = [] {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
  };
  const auto memory = [] {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return counters.PrivateUsage;
  };
  DWORD handlesBefore = 0;
  SIZE_T memoryBefore = 0;
  for (int cycle = 0; cycle < 200; ++cycle) {
    if (cycle == 20) {
      handlesBefore = handles();
      memoryBefore = memory();
    }
    chosen = ChosenFiles{true, false, paths};
    click(kBrowseButton);
    const int wait = std::uniform_int_distribution<int>(0, 60)(random);
    if (wait > 0) pumpFor(wait);
    click(kStopButton);
    for (int id : kIdleButtonIds) ASSERT_TRUE(enabled(id)) << "cycle " << cycle;
    const Text atStop = report();
    const Text caption0 = caption();
    ASSERT_TRUE(pumpUntil([&] {
      return window->worker().waitForEnd(std::chrono::milliseconds(0));
    })) << "cycle "
        << cycle;
    pumpFor(5);
    ASSERT_EQ(report(), atStop) << "a line was appended after Stop, cycle " << cycle;
    ASSERT_EQ(caption(), caption0) << "cycle " << cycle;
    if (cycle % 25 == 24) click(kClearButton);  // Clear now and then
  }
  if (handlesBefore != 0) {
    EXPECT_LE(handles(), handlesBefore + 8);
  }
  EXPECT_LE(memory(), memoryBefore + (16u << 20));
}

// Closing the window in the middle of a large file ends the message loop at once, and the
// worker unwinds at its next block instead of reading the file to its end.
TEST_F(WindowTest, ClosingDuringALargeFileEndsPromptly) {
  pumpedWindow = nullptr;
  window.reset();
  WindowSeams seams;
  seams.chooseFiles = [this](HWND) { return chosen; };
  std::unique_ptr<MainWindow> own = MainWindow::create(GetModuleHandleA(nullptr), seams, true);
  ASSERT_NE(own, nullptr);
  pumpedWindow = own.get();
  const Text big = dir.write("big.bin", std::string(200u << 20, 'q'));
  chosen = ChosenFiles{true, false, {big}};
  SendMessageA(own->control(kBrowseButton), BM_CLICK, 0, 0);
  VerifyJob& job = own->job();
  ASSERT_TRUE(pumpUntil([&] { return job.filePercent.load() > 0; }));
  PostMessageA(own->hwnd(), WM_CLOSE, 0, 0);
  quitPosted = false;
  ASSERT_TRUE(pumpUntil([&] { return quitPosted; }));
  EXPECT_EQ(own->hwnd(), nullptr);
  EXPECT_TRUE(own->waitForWorker(MainWindow::kWorkerEndWait));
  EXPECT_LT(job.filePercent.load(), 100) << "the file was read to its end";
  EXPECT_EQ(job.verifiedTotal, 0);
}

// A Copy that cannot open the clipboard (another program holds it) leaves everything as it
// was.
TEST_F(WindowTest, CopyThatFailsLeavesTheReportAlone) {
  runOver({digitsFile("a.txt")});
  const Text before = report();
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, release = false;
  std::thread holder([&] {
    const HWND other =
        CreateWindowA("STATIC", "holder", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    OpenClipboard(other);
    EmptyClipboard();
    std::unique_lock<std::mutex> lock(mutex);
    held = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    CloseClipboard();
    DestroyWindow(other);
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return held; });
  }
  click(kCopyButton);
  EXPECT_EQ(report(), before);
  EXPECT_EQ(GetFocus(), control(kReportBox));
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
    changed.notify_all();
  }
  holder.join();
  EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), FALSE) << "the held clipboard was written";
}

TEST_F(WindowTest, OptionBoxClickGivesTheFocusBack) {
  const int box = kMd5Box;
  SetFocus(control(box));
  click(box);
  EXPECT_EQ(IsDlgButtonChecked(window->hwnd(), box), BST_UNCHECKED);
  EXPECT_EQ(GetFocus(), control(kReportBox));
  click(box);
  EXPECT_EQ(IsDlgButtonChecked(window->hwnd(), box), BST_CHECKED);
}

TEST_F(WindowTest, AboutAndUpdate) {
  click(kAboutButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].owner, nullptr);
  EXPECT_EQ(messages[0].title, u("关于"));
  EXPECT_EQ(messages[0].style & (MB_TASKMODAL | MB_ICONINFORMATION),
            static_cast<UINT>(MB_TASKMODAL | MB_ICONINFORMATION));
  EXPECT_NE(messages[0].text.find("Sumwarden 1."), Text::npos);
  EXPECT_EQ(GetFocus(), control(kReportBox));

  SetFocus(control(kBrowseButton));
  window->update();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("http", 0), 0u);
  EXPECT_EQ(GetFocus(), control(kBrowseButton)) << "Update leaves the focus where it was";
}

}  // namespace
}  // namespace sw
