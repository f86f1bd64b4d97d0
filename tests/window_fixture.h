// The window tests' fixture: the real main window, driven in-process on the test's thread (under
// Wine with Xvfb here), with seams that record what it asks of the dialogs and the shell, and a
// pump that runs the window thread's part as the program's loop does.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "tests/test_support.h"
#include "ui/main_window.h"

namespace sw {

// A text of the program's own, from UTF-8 into the code page.
Text u(std::string_view utf8);

// Set when the pump meets WM_QUIT.
extern bool quitPosted;
// The window whose message handling the pump uses, as the program's loop does.
extern MainWindow* pumpedWindow;

// Runs the window thread's part: dispatches messages until done() or the time is up. Once
// done() holds, what the worker had queued for the window by then is carried out too (the
// message that wakes the window for it is on its way), so that the test sees the window as the
// worker left it.
bool pumpUntil(const std::function<bool()>& done, int milliseconds = 20000);
void pumpFor(int milliseconds);
// Waits on this thread without dispatching anything until done() or the time is up: the window
// carries out nothing meanwhile, so whatever the worker tells it stays queued.
bool waitWithoutPumping(const std::function<bool()>& done, int milliseconds = 20000);

// A minimal data object offering one format, as a drag source would.
class FakeDataObject final : public IDataObject {
 public:
  FakeDataObject(CLIPFORMAT format, HGLOBAL data) : format_(format), data_(data) {}
  ~FakeDataObject() { GlobalFree(data_); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    const SIZE_T size = GlobalSize(data_);
    const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(copy), GlobalLock(data_), size);
    GlobalUnlock(copy);
    GlobalUnlock(data_);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format->cfFormat == format_ && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  CLIPFORMAT format_;
  HGLOBAL data_;
};

// Presses the keys one after the other and lets them go in the reverse order, on the keyboard
// as the user would: the input reaches the control with the focus through the thread's queue.
void pressKeys(std::initializer_list<WORD> keys);

// While it lives, paths have no short (8.3) forms, as on a volume that makes none.
struct NoShortForms {
  NoShortForms();
  ~NoShortForms();
  NoShortForms(const NoShortForms&) = delete;
  NoShortForms& operator=(const NoShortForms&) = delete;
};

// Creates (or replaces) the file at a wide path, which may name what the code page cannot hold,
// with content; false when it cannot.
bool writeWideFile(const std::wstring& path, std::string_view content);

// A shell file list (DROPFILES followed by ANSI paths, each ended by a NUL, and one more NUL).
HGLOBAL fileList(const std::vector<Text>& paths);
// A shell file list of wide paths, as Explorer gives it.
HGLOBAL wideFileList(const std::vector<std::wstring>& paths);

struct ShownMessage {
  HWND owner;
  Text text, title;
  UINT style;
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override { openWindow(); }

  // Creates the window under test, as the program does, with the test's seams.
  void openWindow() {
    pumpedWindow = nullptr;
    window.reset();
    WindowSeams seams;
    seams.chooseFiles = [this](HWND) { return chosen; };
    seams.chooseChecksumLists = [this](HWND) { return chosenLists; };
    seams.chooseSaveFile = [this](HWND, Text& fileName) {
      dialogStartedWith.push_back(fileName);
      if (saveAs.empty()) return false;
      fileName = saveAs;
      return true;
    };
    seams.askChecksum = [this](HWND, const std::wstring& initial) {
      checksumDialogStartedWith.push_back(initial);
      return checksumAnswer ? checksumAnswer(initial) : std::nullopt;
    };
    seams.chooseListFile = [this](HWND, Text& fileName, ListFormat& format) {
      listDialogStartedWith.push_back({fileName, format});
      if (listSaveAs.empty()) return false;
      fileName = listSaveAs;
      format = listSaveType;
      return true;
    };
    seams.messageBox = [this](HWND owner, const Text& text, const Text& title, UINT style) {
      messages.push_back({owner, text, title, style});
    };
    seams.openWebPage = [this](const char* address) { opened.push_back(address); };
    seams.showInFolder = [this](HWND, const std::wstring& path) { shownInFolder.push_back(path); };
    window = MainWindow::create(GetModuleHandleA(nullptr), seams, false);
    ASSERT_NE(window, nullptr);
    pumpedWindow = window.get();
    pumpFor(50);
  }

  void TearDown() override {
    pumpedWindow = nullptr;
    window.reset();
  }

  HWND control(int id) const { return window->control(id); }
  Text report() const { return window->reportText(); }
  Text caption() const {
    char text[512];
    return Text(text, static_cast<size_t>(GetWindowTextA(window->hwnd(), text, sizeof text)));
  }
  bool enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
  int barPosition(Bar bar) const {
    return static_cast<int>(SendMessageA(control(controlOf(bar)), PBM_GETPOS, 0, 0));
  }
  void click(int id) { SendMessageA(control(id), BM_CLICK, 0, 0); }
  bool reportStartsWith(const Text& start) const { return report().rfind(start, 0) == 0; }

  // Starts a run over paths through Browse and waits for it to end.
  void runOver(std::vector<Text> paths) {
    chosen = ChosenFiles{true, false, std::move(paths)};
    click(kBrowseButton);
    ASSERT_TRUE(
        pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
    pumpFor(20);
  }

  // The block of the 9-byte file of digits, every box checked.
  Text digitsBlock(const Text& path) {
    return u("文件名：") + path.substr(path.rfind('\\') + 1) + "\r\n" + u("文件路径：") + path +
           "\r\n" + u("文件尺寸：9字节\r\n") + u("修改时间：2012年2月17日9时5分3秒\r\n") +
           u("MD5：25F9E794323B453885F5181F1B624D0B\r\n") +
           u("SHA1：F7C3BC1D808E04732ADF679965CCC34CA7AE3441\r\n") + u("CRC32：CBF43926\r\n") +
           "\r\n";
  }
  Text digitsFile(std::string_view name) {
    const Text path = dir.write(name, "123456789");
    test::setLocalWriteTime(path, 2012, 2, 17, 9, 5, 3);
    return path;
  }
  // count files of digits, and the report of a run over them.
  std::vector<Text> digitsFiles(int count) {
    std::vector<Text> paths;
    for (int i = 0; i < count; ++i) paths.push_back(digitsFile("f" + std::to_string(i) + ".txt"));
    return paths;
  }
  Text digitsBlocks(const std::vector<Text>& paths) {
    Text blocks;
    for (const Text& p : paths) blocks += digitsBlock(p);
    return blocks;
  }

  test::TempDir dir;
  std::unique_ptr<MainWindow> window;
  ChosenFiles chosen;
  ChosenFiles chosenLists;
  Text saveAs;
  std::vector<Text> dialogStartedWith;
  // The checksum dialog: what its box started with, and the answer to give (none: Cancel).
  std::vector<std::wstring> checksumDialogStartedWith;
  std::function<std::optional<std::wstring>(const std::wstring& initial)> checksumAnswer;
  // The checksum list's save dialog: its settings at each start, and the choice to give (an
  // empty name: Cancel).
  std::vector<std::pair<Text, ListFormat>> listDialogStartedWith;
  Text listSaveAs;
  ListFormat listSaveType = ListFormat{DigestAlgorithm::kSha256};
  std::vector<ShownMessage> messages;
  std::vector<std::string> opened;
  std::vector<std::wstring> shownInFolder;  // the files shown in their folders
};

}  // namespace sw
