/*
 * Implements the window tests' helpers: OLE set up once for the whole test program, a message pump
 * that stands in for the program's loop, synthesized keyboard input, a seam that takes away short
 * path forms, and builders of shell file lists for fake drops. pumpUntil and pumpFor dispatch
 * through pumpedWindow when it is set, so messages go through the window's own handling.
 * waitWithoutPumping leaves the queue untouched. quitPosted is set true only by the pump, so a
 * test clears it before waiting on it.
 */
#include "tests/window_fixture.h"

#include <ole2.h>

#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/win32_paths.h"

namespace sw {
namespace {

class OleEnvironment : public testing::Environment {
 public:
  void SetUp() override { OleInitialize(nullptr); }
  void TearDown() override { OleUninitialize(); }
};
// Registered during static initialization, so OleInitialize runs before any test; RegisterDragDrop
// needs it. gtest takes ownership of the environment.
const auto* const kOle = testing::AddGlobalTestEnvironment(new OleEnvironment);

}  // namespace

Text u(std::string_view utf8) {
  return fromUtf8(utf8);
}

bool quitPosted = false;
MainWindow* pumpedWindow = nullptr;

namespace {

// Dispatches the messages waiting in this thread's queue.
void dispatchWaiting() {
  MSG message;
  // Drains the queue without blocking and returns once it is empty.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) quitPosted = true;
    if (pumpedWindow != nullptr) {
      pumpedWindow->dispatch(message);
    } else {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

}  // namespace

bool pumpUntil(const std::function<bool()>& done, int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  bool reached = false;
  for (;;) {
    dispatchWaiting();
    // Sticky: once done() has held, it is not asked again, so a condition that later turns false
    // still counts.
    reached = reached || done();
    // After done(), keeps pumping until the window has carried out the worker's queued calls,
    // whose wake-up message may not have arrived yet.
    if (reached && (pumpedWindow == nullptr || !pumpedWindow->workerCallsWaiting())) return true;
    if (GetTickCount64() >= deadline) return false;
    // Sleeps at most 5 ms, or less if input arrives, so the loop does not spin.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

bool waitWithoutPumping(const std::function<bool()>& done, int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

void pumpFor(int milliseconds) {
  // done() never holds, so this pumps for the full time.
  pumpUntil([] { return false; }, milliseconds);
}

void pressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  // Releases in reverse order: {VK_MENU, VK_F4} gives Alt down, F4 down, F4 up, Alt up.
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
            inputs.size());
}

NoShortForms::NoShortForms() {
  // The seam gives no short form for any path.
  installShortPathSeam([](const std::wstring&) -> std::optional<std::wstring> { return {}; });
}

NoShortForms::~NoShortForms() {
  installShortPathSeam(nullptr);
}

bool writeWideFile(const std::wstring& path, std::string_view content) {
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  // A short write counts as a failure.
  const bool written =
      WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &n, nullptr) != FALSE &&
      n == content.size();
  CloseHandle(h);
  return written;
}

HGLOBAL fileList(const std::vector<Text>& paths) {
  std::string names;
  // Each path ends with a NUL and one more NUL ends the list: {"a","b"} gives "a\0b\0\0", 5 bytes
  // after the header.
  for (const Text& p : paths) names += p + '\0';
  names += '\0';
  // GMEM_ZEROINIT leaves the drop point and fNC at zero. The caller owns the block; FakeDataObject
  // frees it.
  const HGLOBAL memory =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(memory);
  return memory;
}

HGLOBAL wideFileList(const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& p : paths) names += p + L'\0';
  names += L'\0';
  const size_t bytes = names.size() * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), bytes);
  GlobalUnlock(memory);
  return memory;
}

}  // namespace sw
