// One run for a selection: starts of the real sumwarden.exe with paths hand them to a main window
// that is open (another process's, or the test's own window in this process), under Wine with
// Xvfb here.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_file.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"
#include "tests/run_command.h"
#include "tests/window_fixture.h"
#include "ui/start_forwarding.h"

namespace sw {
namespace {

using namespace std::chrono_literals;

// A started sumwarden.exe.
struct Started {
  KernelObject process;
  DWORD id = 0;
};

Started startProgram(const std::vector<Text>& arguments) {
  std::wstring commandLine = L"\"" + wideFromAnsi(test::siblingProgram("sumwarden")) + L"\"";
  for (const Text& a : arguments) commandLine += L" \"" + wideFromAnsi(a) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  Started started;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
    return started;
  }
  const KernelObject thread(info.hThread);
  started.process.reset(info.hProcess);
  started.id = info.dwProcessId;
  return started;
}

// The main windows that these processes show.
std::vector<HWND> mainWindowsOf(const std::vector<Started>& processes) {
  struct Search {
    const std::vector<Started>* processes;
    std::vector<HWND> found;
  } search{&processes, {}};
  EnumWindows(
      [](HWND window, LPARAM lParam) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lParam);
        char name[64];
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        if (GetClassNameA(window, name, sizeof name) > 0 &&
            std::string(name) == "SumwardenMainWindow" &&
            std::any_of(s.processes->begin(), s.processes->end(),
                        [id](const Started& p) { return p.id == id; })) {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The text of a window or control, also of another process (which GetWindowText does not
// read from a control).
Text textOf(HWND window) {
  std::string text(static_cast<size_t>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
  text.resize(static_cast<size_t>(
      SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Waits (without dispatching this thread's messages) until one of the processes shows a main
// window whose caption is caption; that window, or null.
HWND waitForCaption(const std::vector<Started>& processes, const Text& caption,
                    std::chrono::seconds limit = 120s) {
  HWND shown = nullptr;
  waitWithoutPumping(
      [&] {
        for (HWND w : mainWindowsOf(processes)) {
          if (textOf(w) == caption) shown = w;
        }
        if (shown == nullptr) std::this_thread::sleep_for(50ms);
        return shown != nullptr;
      },
      static_cast<int>(std::chrono::milliseconds(limit).count()));
  return shown;
}

// Closes the window and waits for every process to end; their exit codes.
std::vector<DWORD> closeAndWait(HWND window, const std::vector<Started>& processes) {
  if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
  std::vector<DWORD> codes;
  for (const Started& p : processes) {
    DWORD code = 9999;
    if (WaitForSingleObject(p.process.get(), 60000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(p.process.get(), &code);
    }
    codes.push_back(code);
  }
  return codes;
}

size_t countOf(const Text& text, const Text& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != Text::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Explorer starts a verb once per item: twenty starts at once, one file each, make one window
// and one run over all twenty; every other process hands its file on and ends.
TEST(Forwarding, TwentyStartsAtOnceMakeOneWindowAndOneRun) {
  test::TempDir dir;
  std::vector<Text> files;
  for (int i = 0; i < 20; ++i)
    files.push_back(dir.write("f" + std::to_string(i) + ".txt", "123456789"));
  std::vector<Started> processes;
  for (const Text& f : files) processes.push_back(startProgram({f}));

  const HWND window = waitForCaption(processes, u("Sumwarden - 已校验20个文件"));
  ASSERT_NE(window, nullptr) << "no window verified the twenty files";
  EXPECT_EQ(mainWindowsOf(processes).size(), 1u);
  const Text report = textOf(GetDlgItem(window, kReportBox));
  EXPECT_EQ(countOf(report, u("文件名：")), 20u);
  for (const Text& f : files) {
    EXPECT_EQ(countOf(report, u("文件路径：") + f + "\r\n"), 1u) << f;
  }
  EXPECT_EQ(countOf(report, u("CRC32：CBF43926\r\n\r\n")), 20u);
  for (DWORD code : closeAndWait(window, processes)) EXPECT_EQ(code, 0u);
}

// Holds every open of one file until released: a run over it stays busy meanwhile.
class HeldOpen : public FileFaultHook {
 public:
  explicit HeldOpen(Text path) : path_(std::move(path)) { installFileFaultHook(this); }
  ~HeldOpen() override {
    release();
    installFileFaultHook(nullptr);
  }
  void release() { released_ = true; }
  SysError openFault(const Text& path) override {
    while (path == path_ && !released_) std::this_thread::sleep_for(5ms);
    return 0;
  }
  SysError readFault(const Text&, uint64_t) override { return 0; }

 private:
  Text path_;
  std::atomic<bool> released_{false};
};

class ForwardingTest : public WindowTest {
 protected:
  // Pumps this window until the process has ended; its exit code.
  DWORD pumpUntilEnded(const Started& p) {
    DWORD code = 9999;
    pumpUntil([&] { return WaitForSingleObject(p.process.get(), 0) == WAIT_OBJECT_0; }, 60000);
    GetExitCodeProcess(p.process.get(), &code);
    return code;
  }
};

// An idle window takes what other starts hand on: paths, run exactly as one drop of them, and
// a list, which opens its verification window here.
TEST_F(ForwardingTest, AnIdleWindowTakesPathsAndLists) {
  const std::vector<Text> paths = digitsFiles(3);
  const Started files = startProgram({paths[0], paths[1]});
  ASSERT_EQ(pumpUntilEnded(files), 0u);
  const Started more = startProgram({paths[2]});
  ASSERT_EQ(pumpUntilEnded(more), 0u);
  ASSERT_TRUE(pumpUntil([&] { return caption() == u("Sumwarden - 已校验3个文件"); }));
  EXPECT_EQ(report(), digitsBlocks(paths));

  const Text list = dir.write("SHA256SUMS", "");
  const Started verify = startProgram({list});
  ASSERT_EQ(pumpUntilEnded(verify), 0u);
  ASSERT_EQ(window->verifyWindows().openWindows().size(), 1u);
  for (VerifyWindow* w : window->verifyWindows().openWindows()) DestroyWindow(w->hwnd());
  EXPECT_TRUE(window->verifyWindows().waitForWorkers(std::chrono::steady_clock::now() + 10s));
}

// A window busy with a run refuses: the new start runs its path in a window of its own, and the
// busy run goes on without it.
TEST_F(ForwardingTest, ABusyWindowRefusesAndTheStartRunsItself) {
  const Text held = digitsFile("held.txt");
  const Text other = digitsFile("other.txt");
  HeldOpen hook(held);
  chosen = ChosenFiles{true, false, {held}};
  click(kBrowseButton);
  ASSERT_TRUE(window->worker().running());

  std::vector<Started> started;
  started.push_back(startProgram({other}));
  HWND own = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        for (HWND w : mainWindowsOf(started)) {
          if (textOf(w) == u("Sumwarden - 已校验1个文件")) own = w;
        }
        return own != nullptr;
      },
      120000));
  EXPECT_EQ(textOf(GetDlgItem(own, kReportBox)), digitsBlock(other));
  PostMessageA(own, WM_CLOSE, 0, 0);
  EXPECT_EQ(pumpUntilEnded(started[0]), 0u);

  hook.release();
  ASSERT_TRUE(pumpUntil([&] { return window->worker().waitForEnd(0ms); }));
  pumpFor(20);
  EXPECT_EQ(report(), digitsBlock(held));
  EXPECT_EQ(caption(), u("Sumwarden - 已校验1个文件"));
}

// A window that does not answer within the bound is passed by; when it gets to the message
// late, it refuses it, so the path runs once, in the new process's window.
TEST_F(ForwardingTest, AWindowThatDoesNotAnswerIsPassedBy) {
  const Text path = digitsFile("late.txt");
  std::vector<Started> started;
  started.push_back(startProgram({path}));
  // This thread does not dispatch meanwhile, so the test's window does not answer.
  const HWND own = waitForCaption(started, u("Sumwarden - 已校验1个文件"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(textOf(GetDlgItem(own, kReportBox)), digitsBlock(path));
  pumpFor(kAnswerWait + MainWindow::kGatherWait + 500);
  EXPECT_EQ(report(), "");
  EXPECT_EQ(caption(), "Sumwarden");
  PostMessageA(own, WM_CLOSE, 0, 0);
  EXPECT_EQ(pumpUntilEnded(started[0]), 0u);
}

}  // namespace
}  // namespace sw
