// sumwarden-shell.dll as Explorer uses it: this program plays the shell. It loads the DLL, makes
// a data object for items of a folder as Explorer does, asks the class for its pages and shows
// them with PropertySheetW (under Wine with Xvfb here), then reads the page's controls back and
// works them as a user would. Also regsvr32's registration, read back from the registry.
#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell_registration_win32.h"
#include "platform/code_page.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"
#include "shellext/page_ids.h"
#include "shellext/property_page_win32.h"
#include "tests/pe_fixture.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw {
namespace {

// {60523895-E5E9-441A-BBED-F8B63E58F607}, as the registry names the page's class.
constexpr CLSID kPageClass = {
    0x60523895, 0xe5e9, 0x441a, {0xbb, 0xed, 0xf8, 0xb6, 0x3e, 0x58, 0xf6, 0x07}};
constexpr wchar_t kPageClassText[] = L"{60523895-E5E9-441A-BBED-F8B63E58F607}";

using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT(WINAPI*)();

// An export of the DLL as the function it is (through void*, as GetProcAddress's type says
// nothing of it).
template <typename Function>
Function exported(HMODULE dll, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

std::wstring dllBesideTest() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"sumwarden-shell.dll";
}

void writeWideFile(const std::wstring& path, std::string_view bytes) {
  const KernelObject file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(
      WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ASSERT_EQ(written, bytes.size());
}

// The engine's value as the page shows it: the report's upper-case digits.
std::wstring engineValue(DigestAlgorithm algorithm, std::string_view bytes) {
  std::string text = test::digestText(algorithm, bytes);
  for (char& c : text) c = upperAsciiChar(c);
  return wideOf(text);
}

void pumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

// Dispatches messages until done() or the bound (a bound against a hang, not a measure).
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::seconds bound = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pumpFor(std::chrono::milliseconds(20));
  }
  return true;
}

std::wstring textOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// The threads of this process.
std::set<DWORD> ourThreads() {
  std::set<DWORD> threads;
  const KernelObject snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot.get(), &entry); more;
       more = Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
  }
  return threads;
}

// An object of the shell for items of one folder (IShellFolder::GetUIObjectOf): the data object
// Explorer hands to a property-sheet handler, or the items' menu.
template <typename Interface>
ComPtr<Interface> uiObjectOf(const std::wstring& folder, const std::vector<std::wstring>& names,
                             REFIID riid) {
  IShellFolder* desktopMade = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktopMade))) return {};
  const ComPtr<IShellFolder> desktop(desktopMade);
  PIDLIST_ABSOLUTE folderList = ILCreateFromPathW(folder.c_str());
  if (folderList == nullptr) return {};
  IShellFolder* parentMade = nullptr;
  const HRESULT bound = desktop.get()->BindToObject(folderList, nullptr, IID_IShellFolder,
                                                    reinterpret_cast<void**>(&parentMade));
  ILFree(folderList);
  if (FAILED(bound)) return {};
  const ComPtr<IShellFolder> parent(parentMade);
  std::vector<PITEMID_CHILD> children;
  for (const std::wstring& name : names) {
    PIDLIST_RELATIVE child = nullptr;
    std::wstring text = name;
    if (SUCCEEDED(parent.get()->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &child,
                                                 nullptr))) {
      children.push_back(static_cast<PITEMID_CHILD>(child));
    }
  }
  Interface* object = nullptr;
  if (children.size() == names.size()) {
    parent.get()->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()),
                                const_cast<PCUITEMID_CHILD_ARRAY>(children.data()), riid, nullptr,
                                reinterpret_cast<void**>(&object));
  }
  for (PITEMID_CHILD child : children) ILFree(child);
  return ComPtr<Interface>(object);
}

// A row of the page's list: name, algorithm, value.
using Rows = std::map<std::pair<std::wstring, std::wstring>, std::wstring>;

class ShellPageTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kPageAlgorithmsValue);
    dll = LoadLibraryW(dllBesideTest().c_str());
    ASSERT_NE(dll, nullptr);
    getClassObject = exported<GetClassObjectFunction>(dll, "DllGetClassObject");
    canUnloadNow = exported<CanUnloadNowFunction>(dll, "DllCanUnloadNow");
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);
    folder = dir.path().wstring();
  }
  void TearDown() override {
    closeSheet();
    if (dll != nullptr) {
      // Whatever a test did, the DLL can go once its pages are gone.
      EXPECT_TRUE(pumpUntil([&] { return canUnloadNow() == S_OK; }, std::chrono::seconds(20)));
      FreeLibrary(dll);
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kPageAlgorithmsValue);
    CoUninitialize();
  }

  std::wstring file(const std::wstring& name, std::string_view bytes) {
    writeWideFile(folder + L"\\" + name, bytes);
    return name;
  }

  static BOOL CALLBACK addPage(HPROPSHEETPAGE page, LPARAM host) {
    reinterpret_cast<ShellPageTest*>(host)->pages.push_back(page);
    return TRUE;
  }

  // Does what Explorer does for Properties of the items named (in the temporary folder).
  void openSheet(const std::vector<std::wstring>& names) {
    const ComPtr<IDataObject> data = uiObjectOf<IDataObject>(folder, names, IID_IDataObject);
    ASSERT_TRUE(data);
    IClassFactory* factoryMade = nullptr;
    ASSERT_EQ(getClassObject(kPageClass, IID_IClassFactory, reinterpret_cast<void**>(&factoryMade)),
              S_OK);
    const ComPtr<IClassFactory> factory(factoryMade);
    IShellExtInit* initMade = nullptr;
    ASSERT_EQ(factory.get()->CreateInstance(nullptr, IID_IShellExtInit,
                                            reinterpret_cast<void**>(&initMade)),
              S_OK);
    const ComPtr<IShellExtInit> init(initMade);
    ASSERT_EQ(init.get()->Initialize(nullptr, data.get(), nullptr), S_OK);
    IShellPropSheetExt* extensionMade = nullptr;
    ASSERT_EQ(init.get()->QueryInterface(IID_IShellPropSheetExt,
                                         reinterpret_cast<void**>(&extensionMade)),
              S_OK);
    extension.reset(extensionMade);
    ASSERT_EQ(extension.get()->AddPages(addPage, reinterpret_cast<LPARAM>(this)), S_OK);
    ASSERT_EQ(pages.size(), 1u);
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW;
    header.pszCaption = L"属性";
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = pages.data();
    sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
    ASSERT_NE(sheet, nullptr);
    ShowWindow(sheet, SW_SHOW);
    page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
  }

  void closeSheet() {
    if (sheet != nullptr) DestroyWindow(sheet);
    sheet = nullptr;
    page = nullptr;
    pages.clear();
    extension.reset();
    pumpFor(std::chrono::milliseconds(50));
  }

  HWND control(int id) const { return GetDlgItem(page, id); }
  bool finished() const { return textOf(control(SW_PAGE_PROGRESS_TEXT)).starts_with(L"已完成"); }
  void waitUntilFinished() {
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
  }

  std::wstring cell(int row, int column) const {
    wchar_t text[512] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(control(SW_PAGE_LIST), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return text;
  }
  int rowCount() const {
    return static_cast<int>(SendMessageW(control(SW_PAGE_LIST), LVM_GETITEMCOUNT, 0, 0));
  }
  Rows rows() const {
    Rows shown;
    for (int row = 0; row < rowCount(); ++row) shown[{cell(row, 0), cell(row, 1)}] = cell(row, 2);
    return shown;
  }
  int rowOf(const std::wstring& name, const std::wstring& algorithm) const {
    for (int row = 0; row < rowCount(); ++row) {
      if (cell(row, 0) == name && cell(row, 1) == algorithm) return row;
    }
    return -1;
  }
  // The colour of a row's background, in its name cell.
  COLORREF rowColour(int row) {
    const HWND list = control(SW_PAGE_LIST);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    RECT label = {};
    label.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label));
    const HDC dc = GetDC(list);
    const COLORREF colour = GetPixel(dc, label.right - 2, label.top + 1);
    ReleaseDC(list, dc);
    return colour;
  }
  void typeIntoCompare(const std::wstring& text) {
    SetWindowTextW(control(SW_PAGE_COMPARE), text.c_str());
    pumpFor(std::chrono::milliseconds(50));
  }
  std::wstring status() const { return textOf(control(SW_PAGE_STATUS)); }
  void click(int id) {
    SendMessageW(control(id), BM_CLICK, 0, 0);
    pumpFor(std::chrono::milliseconds(50));
  }

  test::TempDir dir;
  std::wstring folder;
  HMODULE dll = nullptr;
  GetClassObjectFunction getClassObject = nullptr;
  CanUnloadNowFunction canUnloadNow = nullptr;
  ComPtr<IShellPropSheetExt> extension;
  std::vector<HPROPSHEETPAGE> pages;
  HWND sheet = nullptr;
  HWND page = nullptr;
};

const std::vector<DigestAlgorithm> kFirstAlgorithms = {
    DigestAlgorithm::kMd5, DigestAlgorithm::kSha1, DigestAlgorithm::kCrc32,
    DigestAlgorithm::kSha256};

void expectFileRows(Rows& expected, const std::wstring& name, std::string_view bytes,
                    const std::vector<DigestAlgorithm>& algorithms) {
  for (DigestAlgorithm algorithm : algorithms) {
    expected[{name, wideOf(digestRow(algorithm).name)}] = engineValue(algorithm, bytes);
  }
}

// A Chinese name, a folder and two files: the engine's values of each file for the algorithms
// checked at first; the folder stays one row until its files are asked for, then they come.
TEST_F(ShellPageTest, ShowsTheEnginesValuesAndAFoldersFilesOnlyWhenAsked) {
  const std::string chinese = test::patternBytes(3 << 20, 7), a = "123456789",
                    b = test::patternBytes(70000, 3), inner = "inside the folder";
  const std::wstring names[] = {file(L"校验和测试文件.bin", chinese), L"文件夹", file(L"a.txt", a),
                                file(L"b.bin", b)};
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\文件夹").c_str(), nullptr));
  file(L"文件夹\\里面.txt", inner);

  ASSERT_NO_FATAL_FAILURE(openSheet({std::begin(names), std::end(names)}));
  waitUntilFinished();
  Rows expected;
  expectFileRows(expected, L"校验和测试文件.bin", chinese, kFirstAlgorithms);
  expectFileRows(expected, L"a.txt", a, kFirstAlgorithms);
  expectFileRows(expected, L"b.bin", b, kFirstAlgorithms);
  expected[{L"文件夹", L""}] = L"文件夹";
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(cell(0, 0), L"校验和测试文件.bin");  // in the order of the selection
  EXPECT_TRUE(IsWindowVisible(control(SW_PAGE_FOLDERS)));

  click(SW_PAGE_FOLDERS);
  waitUntilFinished();
  expected.erase({L"文件夹", L""});
  expectFileRows(expected, L"文件夹\\里面.txt", inner, kFirstAlgorithms);
  EXPECT_EQ(rows(), expected);
  EXPECT_FALSE(IsWindowVisible(control(SW_PAGE_FOLDERS)));
}

// The compare box: a checksum on the clipboard is taken at once; a value of any file and
// algorithm turns its row green and names it; another says so; the copied lines are the
// report's, as Unicode and in the code page.
TEST_F(ShellPageTest, ComparesAPastedChecksumAndCopiesTheReportsLines) {
  const std::string a = "123456789", b = test::patternBytes(70000, 3);
  file(L"a.txt", a);
  file(L"b.bin", b);
  const std::string pasted = "sha256: " + test::digestText(DigestAlgorithm::kSha256, a) + "  a.txt";
  {
    const ClipboardScope clipboard = openClipboard(nullptr);
    ASSERT_TRUE(clipboard);
    EmptyClipboard();
    const std::wstring text = wideOf(pasted);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    memcpy(GlobalLock(memory.get()), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory.get());
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory.get()), nullptr);
    (void)memory.release();
  }
  ASSERT_NO_FATAL_FAILURE(openSheet({L"a.txt", L"b.bin"}));
  EXPECT_EQ(textOf(control(SW_PAGE_COMPARE)),
            wideOf(test::digestText(DigestAlgorithm::kSha256, a)));
  waitUntilFinished();
  EXPECT_EQ(status(), L"一致：a.txt 的 SHA256");

  const COLORREF plain = rowColour(rowOf(L"b.bin", L"CRC32"));
  const COLORREF green = RGB(0x90, 0xEE, 0x90);
  EXPECT_NE(plain, green);
  struct Case {
    std::wstring typed, status, name, algorithm;
  };
  const Case cases[] = {
      {engineValue(DigestAlgorithm::kCrc32, b), L"一致：b.bin 的 CRC32", L"b.bin", L"CRC32"},
      {L"MD5: " + wideOf(test::digestText(DigestAlgorithm::kMd5, a)), L"一致：a.txt 的 MD5",
       L"a.txt", L"MD5"},
      {std::wstring(64, L'0'), L"不一致：没有这个校验值", L"", L""},
      {L"不是校验值", L"不一致：没有这个校验值", L"", L""},
  };
  for (const Case& c : cases) {
    typeIntoCompare(c.typed);
    EXPECT_EQ(status(), c.status) << c.status;
    for (int row = 0; row < rowCount(); ++row) {
      const bool match = cell(row, 0) == c.name && cell(row, 1) == c.algorithm;
      EXPECT_EQ(rowColour(row) == green, match) << c.status << " row " << row;
    }
  }

  click(SW_PAGE_COPY);
  std::string lines;
  for (const char* name : {"a.txt", "b.bin"}) {
    const std::string& bytes = name[0] == 'a' ? a : b;
    if (!lines.empty()) lines += "\r\n";
    lines += std::string("文件名：") + name + "\r\n";
    for (DigestAlgorithm algorithm : kFirstAlgorithms) {
      std::string value = test::digestText(algorithm, bytes);
      for (char& ch : value) ch = upperAsciiChar(ch);
      lines += std::string(digestRow(algorithm).name) + "：" + value + "\r\n";
    }
  }
  const ClipboardScope clipboard = openClipboard(nullptr);
  ASSERT_TRUE(clipboard);
  const HANDLE unicode = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(unicode, nullptr);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(unicode))), wideOf(lines));
  GlobalUnlock(unicode);
  const HANDLE ansi = GetClipboardData(CF_TEXT);
  ASSERT_NE(ansi, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(ansi))), fromUtf8(lines));
  GlobalUnlock(ansi);
}

// 保存列表 through the real save dialog, answered as the user would: a name typed into it. The
// list's name says its algorithm; one the page has not computed is computed first and the list
// written once it is known. The names are relative to the list's folder, in UTF-8, and the list's
// own name may hold what the code page cannot. The status
// line keeps what the save did while the compare box is empty.
TEST_F(ShellPageTest, SavesAListOfTheFilesThroughTheDialog) {
  const std::string a = "123456789", b = std::string(3000, 'b');
  file(L"a.txt", a);
  file(L"说明.txt", b);
  ASSERT_NO_FATAL_FAILURE(openSheet({L"a.txt", L"说明.txt"}));
  waitUntilFinished();

  static std::wstring typed;
  static bool answered;
  // Types the name into the dialog and presses its OK button, from the dialog's own message loop.
  const TIMERPROC answer = [](HWND, UINT, UINT_PTR id, DWORD) {
    const HWND dialog = FindWindowW(L"#32770", L"生成校验和文件");
    if (dialog == nullptr || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, id);
    for (int box : {cmb13, edt1}) {
      if (GetDlgItem(dialog, box) != nullptr) SetDlgItemTextW(dialog, box, typed.c_str());
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    answered = true;
  };
  const struct {
    const wchar_t* name;
    DigestAlgorithm algorithm;
    bool computedFirst;
  } kCases[] = {
      {L"列表.md5", DigestAlgorithm::kMd5, false},
      {L"全部.sha1", DigestAlgorithm::kSha1, false},
      // Hangul, which the code page cannot hold: the dialog and the file are wide.
      {L"\uD55C\uAD6D\uC5B4.md5", DigestAlgorithm::kMd5, false},
      {L"check.b3", DigestAlgorithm::kBlake3, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(utf8Of(c.name));
    typed = folder + L"\\" + c.name;
    answered = false;
    SetTimer(nullptr, 0, 20, answer);
    click(SW_PAGE_SAVE);
    ASSERT_TRUE(answered) << "no save dialog";
    if (c.computedFirst) {
      // Said as "计算完成后保存列表" until the values are known; small files may be done at once.
      ASSERT_TRUE(pumpUntil([&] { return status().starts_with(L"已保存列表"); }));
      EXPECT_NE(rowOf(L"a.txt", wideOf(digestRow(c.algorithm).name)), -1);
    }
    pumpFor(std::chrono::milliseconds(300));  // a few of the page's timer ticks
    EXPECT_EQ(status(), L"已保存列表：2个文件");
    const std::string expected = test::digestText(c.algorithm, a) + "  a.txt\r\n" +
                                 test::digestText(c.algorithm, b) + "  说明.txt\r\n";
    std::ifstream saved(std::filesystem::path(typed), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), expected);
  }
}

// A file that cannot be read (another program holds it without sharing) shows "无法读取" in
// each of its rows, never a value, and the line below the bar counts it; the others are hashed.
TEST_F(ShellPageTest, AFileThatCannotBeReadShowsNoValue) {
  const std::string a = "123456789";
  file(L"a.txt", a);
  file(L"被占用.bin", "held");
  const KernelObject held(CreateFileW((folder + L"\\被占用.bin").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
  ASSERT_NO_FATAL_FAILURE(openSheet({L"被占用.bin", L"a.txt"}));
  waitUntilFinished();
  Rows expected;
  expectFileRows(expected, L"a.txt", a, kFirstAlgorithms);
  for (DigestAlgorithm algorithm : kFirstAlgorithms) {
    expected[{L"被占用.bin", wideOf(digestRow(algorithm).name)}] = L"无法读取";
  }
  EXPECT_EQ(rows(), expected);
  EXPECT_TRUE(textOf(control(SW_PAGE_PROGRESS_TEXT)).starts_with(L"已完成：2个文件，1个无法读取"));
}

// A program gets its signature facts after its digests, as the report's lines; any other file
// none. The signed one is made by the signature tests' fixture script (beside the test's
// folder); WinVerifyTrust under Wine may call its test root's chain valid.
TEST_F(ShellPageTest, AProgramShowsItsSignatureFacts) {
  const std::string unsignedImage = [] {
    const Bytes image = test::buildPe(test::VersionDesc{}).bytes;
    return std::string(image.begin(), image.end());
  }();
  file(L"程序.exe", unsignedImage);
  file(L"a.txt", "123456789");
  std::string bin = test::siblingProgram("x");
  bin = bin.substr(0, bin.rfind('\\'));
  const std::wstring signedFixture =
      wideOf(bin.substr(0, bin.rfind('\\') + 1) + "signatures\\sha256.exe");
  const bool haveSigned =
      CopyFileW(signedFixture.c_str(), (folder + L"\\signed.exe").c_str(), FALSE) != FALSE;
  std::vector<std::wstring> names = {L"程序.exe", L"a.txt"};
  if (haveSigned) names.push_back(L"signed.exe");
  ASSERT_NO_FATAL_FAILURE(openSheet(names));
  waitUntilFinished();
  EXPECT_EQ((rows()[{L"程序.exe", L"数字签名"}]), L"无签名");
  EXPECT_EQ(rowOf(L"a.txt", L"数字签名"), -1);
  // After the file's digest rows.
  EXPECT_EQ(rowOf(L"程序.exe", L"数字签名"), rowOf(L"程序.exe", L"SHA256") + 1);
  if (!haveSigned) GTEST_SKIP() << "no signed fixture at " << utf8Of(signedFixture);
  const std::wstring facts = rows()[{L"signed.exe", L"数字签名"}];
  EXPECT_TRUE(facts == L"有效 （测试签名者，颁发者：Sumwarden Test Root，SHA256）" ||
              facts == L"不受信任 （测试签名者，颁发者：Sumwarden Test Root，SHA256）")
      << utf8Of(facts);
  EXPECT_NE(rowOf(L"signed.exe", L"签名时间"), -1);
}

// The algorithms are the user's choice, remembered under HKCU and read by the next page.
TEST_F(ShellPageTest, TheChoiceOfAlgorithmsIsRememberedForTheUser) {
  const DigestSet choice{DigestAlgorithm::kSha512, DigestAlgorithm::kBlake3,
                         DigestAlgorithm::kXxh128};
  rememberPageAlgorithms(choice);
  wchar_t stored[128] = {};
  DWORD size = sizeof(stored);
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Sumwarden", L"PropertyPageAlgorithms",
                         RRF_RT_REG_SZ, nullptr, stored, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(stored), L"SHA512 BLAKE3 XXH128");
  EXPECT_EQ(chosenPageAlgorithms(), choice);

  const std::string a = "123456789";
  file(L"a.txt", a);
  ASSERT_NO_FATAL_FAILURE(openSheet({L"a.txt"}));
  waitUntilFinished();
  Rows expected;
  expectFileRows(expected, L"a.txt", a,
                 {DigestAlgorithm::kSha512, DigestAlgorithm::kBlake3, DigestAlgorithm::kXxh128});
  EXPECT_EQ(rows(), expected);
}

// Closing the sheet while a large file is hashed: the hashing stops at once, the DLL says it
// can be unloaded, no thread of it is left, and it unloads.
TEST_F(ShellPageTest, ClosingDuringHashingStopsAndTheDllCanGo) {
  const std::wstring big = folder + L"\\大文件.bin";
  {
    const KernelObject handle(CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(handle.get(), INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 8LL << 30;  // sparse: no disk is spent on it
    ASSERT_TRUE(SetFilePointerEx(handle.get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(handle.get()));
  }
  const std::set<DWORD> before = ourThreads();
  ASSERT_NO_FATAL_FAILURE(openSheet({L"大文件.bin"}));
  ASSERT_TRUE(
      pumpUntil([&] { return SendMessageW(control(SW_PAGE_PROGRESS), PBM_GETPOS, 0, 0) > 0; }));
  EXPECT_FALSE(finished());
  EXPECT_EQ(canUnloadNow(), S_FALSE);

  closeSheet();
  EXPECT_TRUE(pumpUntil([&] { return canUnloadNow() == S_OK; }, std::chrono::seconds(10)));
  EXPECT_TRUE(pumpUntil(
      [&] {
        const std::set<DWORD> now = ourThreads();
        return std::includes(before.begin(), before.end(), now.begin(), now.end());
      },
      std::chrono::seconds(10)));
  FreeLibrary(dll);
  dll = nullptr;
  EXPECT_EQ(GetModuleHandleW(L"sumwarden-shell.dll"), nullptr);
  DeleteFileW(big.c_str());
}

// regsvr32 registers the page for the user (HKCU\Software\Classes) and removes it again.
TEST(ShellDllRegistration, Regsvr32WritesAndRemovesTheClassAndTheHandler) {
  const std::wstring dll = dllBesideTest();
  const std::wstring classes = L"Software\\Classes\\";
  const std::wstring classKey = classes + L"CLSID\\" + kPageClassText;
  auto value = [](const std::wstring& key, const wchar_t* name) -> std::wstring {
    wchar_t data[1024] = {};
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS) {
      return L"<none>";
    }
    return data;
  };
  // regsvr32's exit code; a text that says why when it could not be had.
  auto regsvr32 = [&](const std::wstring& options) -> std::string {
    std::wstring command = L"regsvr32.exe " + options + L" \"" + dll + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Under a loaded Wine a start can fail now and then (the system's error is shown); once more.
    bool started = false;
    for (int attempt = 0; attempt < 2 && !started; ++attempt) {
      started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &info) != FALSE;
      if (!started) Sleep(200);
    }
    if (!started) return "not started, error " + std::to_string(GetLastError());
    const KernelObject thread(info.hThread), process(info.hProcess);
    const DWORD waited = WaitForSingleObject(info.hProcess, 60000);
    DWORD code = 0;
    if (waited != WAIT_OBJECT_0) return "wait " + std::to_string(waited);
    if (!GetExitCodeProcess(info.hProcess, &code)) {
      return "no exit code, error " + std::to_string(GetLastError());
    }
    return std::to_string(code);
  };
  const std::wstring handlers[] = {
      classes + L"*\\shellex\\PropertySheetHandlers\\Sumwarden",
      classes + L"Directory\\shellex\\PropertySheetHandlers\\Sumwarden"};

  ASSERT_EQ(regsvr32(L"/s"), "0");
  EXPECT_EQ(CompareStringOrdinal(value(classKey + L"\\InprocServer32", L"").c_str(), -1,
                                 dll.c_str(), -1, TRUE),
            CSTR_EQUAL);
  EXPECT_EQ(value(classKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  for (const std::wstring& handler : handlers) EXPECT_EQ(value(handler, L""), kPageClassText);

  ASSERT_EQ(regsvr32(L"/u /s"), "0");
  HKEY opened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, classKey.c_str(), 0, KEY_READ, &opened),
            ERROR_FILE_NOT_FOUND);
  for (const std::wstring& handler : handlers) {
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, handler.c_str(), 0, KEY_READ, &opened),
              ERROR_FILE_NOT_FOUND);
  }
}

// The window's picture as it is on the screen (Xvfb), written as a 24-bit BMP.
bool saveWindowPicture(HWND window, const char* path) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width, height));
  const HGDIOBJ old = SelectObject(memory, bitmap.get());
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<char> pixels(stride * static_cast<size_t>(height));
  GetDIBits(memory, bitmap.get(), 0, static_cast<UINT>(height), pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

// A visible dialog of this process with a tab control: the Properties dialog.
HWND propertiesDialog() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
            FindWindowExW(window, nullptr, WC_TABCONTROLW, nullptr) != nullptr) {
          *reinterpret_cast<HWND*>(result) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Wine's own Properties dialog (the item's menu command "properties", which Explorer's
// Properties carries out) shows the tab from the handler registered under the machine's classes
// (Wine reads no per-user classes), with the file's values. With SW_PROPERTIES_PICTURE set, the
// dialog's picture is saved there (BMP) for the README (scripts/properties-tab-screenshot.sh).
TEST(ShellPropertiesDialog, WinesPropertiesDialogShowsTheTab) {
  CoInitialize(nullptr);
  test::TempDir dir;
  const std::wstring path = dir.path().wstring() + L"\\sumwarden-1.0.txt";
  const std::string bytes = "sumwarden 1.0\n";
  writeWideFile(path, bytes);
  const ShellPlace machine{HKEY_LOCAL_MACHINE, L"Software\\Classes", L""};
  ASSERT_EQ(registerPageHandler(machine, dllBesideTest()), 0u);
  std::atomic<bool> shellDone{false};
  std::thread shell([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
      // The item's own menu and its command "properties", as Explorer's right-click menu and
      // Alt+Enter carry it out.
      ComPtr<IContextMenu> menu =
          uiObjectOf<IContextMenu>(dir.path().wstring(), {L"sumwarden-1.0.txt"}, IID_IContextMenu);
      if (menu) {
        CMINVOKECOMMANDINFO command = {};
        command.cbSize = sizeof(command);
        command.lpVerb = "properties";
        command.nShow = SW_SHOW;
        menu.get()->InvokeCommand(&command);
      }
    }
    // Where the dialog runs on this thread without a loop of its own, keep it going.
    while (propertiesDialog() != nullptr) pumpFor(std::chrono::milliseconds(20));
    CoUninitialize();
    shellDone = true;
  });

  HWND dialog = nullptr;
  EXPECT_TRUE(pumpUntil([&] { return (dialog = propertiesDialog()) != nullptr; },
                        std::chrono::seconds(15)));
  if (dialog != nullptr) {
    const HWND tabs = FindWindowExW(dialog, nullptr, WC_TABCONTROLW, nullptr);
    int tab = -1;
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int k = 0; k < count; ++k) {
      wchar_t text[128] = {};
      TCITEMW item = {};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 128;
      SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&item));
      if (std::wstring(text) == L"校验和") tab = k;
    }
    EXPECT_GE(tab, 0) << "no tab 校验和 among " << count;
    if (tab >= 0) {
      SendMessageW(dialog, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
      const HWND page = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
      const HWND list = GetDlgItem(page, SW_PAGE_LIST);
      EXPECT_TRUE(pumpUntil(
          [&] { return textOf(GetDlgItem(page, SW_PAGE_PROGRESS_TEXT)).starts_with(L"已完成"); }));
      std::wstring sha256;
      for (int row = 0; row < static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++row) {
        wchar_t text[512] = {};
        LVITEMW item = {};
        item.iSubItem = 1;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        if (std::wstring(text) != L"SHA256") continue;
        item.iSubItem = 2;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        sha256 = text;
      }
      EXPECT_EQ(sha256, engineValue(DigestAlgorithm::kSha256, bytes));
      SetWindowTextW(GetDlgItem(page, SW_PAGE_COMPARE),
                     wideOf(test::digestText(DigestAlgorithm::kSha256, bytes)).c_str());
      pumpFor(std::chrono::milliseconds(300));
      EXPECT_EQ(textOf(GetDlgItem(page, SW_PAGE_STATUS)), L"一致：sumwarden-1.0.txt 的 SHA256");
      if (const char* picture = std::getenv("SW_PROPERTIES_PICTURE")) {
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        pumpFor(std::chrono::milliseconds(500));
        EXPECT_TRUE(saveWindowPicture(dialog, picture));
      }
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  EXPECT_TRUE(pumpUntil([&] { return shellDone.load(); }, std::chrono::seconds(30)));
  shell.join();
  EXPECT_EQ(unregisterPageHandler(machine, dllBesideTest()), 0u);
  CoUninitialize();
}

}  // namespace
}  // namespace sw
