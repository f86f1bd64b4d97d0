// The verification window and the ways to it (the command line, the system menu, a drop), on
// the real windows, in-process (under Wine with Xvfb here).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/utf.h"
#include "engine/hashing/digests.h"
#include "intake/command_line_win32.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "platform/win32_paths.h"
#include "tests/run_command.h"
#include "tests/test_support.h"
#include "tests/window_fixture.h"
#include "ui/verify_window.h"
#include "ui/window_messages.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using Row = std::array<std::wstring, 3>;  // 文件, 算法, 结果

std::wstring wideText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The rows as the list view shows them.
std::vector<Row> rowsOf(const VerifyWindow& w) {
  const HWND list = w.control(kResultList);
  std::vector<Row> rows(static_cast<size_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int column = 0; column < 3; ++column) {
      wchar_t cell[260] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = cell;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      rows[i][static_cast<size_t>(column)] = cell;
    }
  }
  return rows;
}

// One cell of a row as the list view shows it.
std::wstring cellOf(const VerifyWindow& w, size_t row, int column) {
  wchar_t cell[260] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = cell;
  item.cchTextMax = 260;
  SendMessageW(w.control(kResultList), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return cell;
}

// What the clipboard holds as text and as Unicode text, each up to its terminating zero.
struct Copied {
  std::string text;
  std::wstring unicode;
};
Copied copied() {
  Copied c;
  if (!OpenClipboard(nullptr)) return c;
  if (const HANDLE text = GetClipboardData(CF_TEXT)) {
    c.text = static_cast<const char*>(GlobalLock(text));
    GlobalUnlock(text);
  }
  if (const HANDLE unicode = GetClipboardData(CF_UNICODETEXT)) {
    c.unicode = static_cast<const wchar_t*>(GlobalLock(unicode));
    GlobalUnlock(unicode);
  }
  CloseClipboard();
  return c;
}

// The colours a row is drawn in, as the window answers the list view's custom draw.
COLORREF rowBackground(const VerifyWindow& w, size_t row) {
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = w.control(kResultList);
  draw.nmcd.hdr.idFrom = kResultList;
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  draw.nmcd.dwItemSpec = row;
  SendMessageW(w.hwnd(), WM_NOTIFY, kResultList, reinterpret_cast<LPARAM>(&draw));
  return draw.clrTextBk;
}

RECT placeIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class VerifyWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    // Every window closed and every worker ended before the files go.
    for (VerifyWindow* w : window->verifyWindows().openWindows()) DestroyWindow(w->hwnd());
    EXPECT_TRUE(window->verifyWindows().waitForWorkers(std::chrono::steady_clock::now() + 10s));
    WindowTest::TearDown();
  }

  // A list beside a file that matches, one that differs and one that is missing.
  Text threeEntryList(std::string_view listName = "SHA256SUMS") {
    dir.write("a.txt", "abc");
    dir.write(u("说明.txt"), "abd");
    return dir.write(listName, test::digestText(DigestAlgorithm::kSha256, "abc") + "  a.txt\n" +
                                   "MD5 (" + toUtf8(u("说明.txt")) +
                                   ") = " + test::digestText(DigestAlgorithm::kMd5, "abc") + "\n" +
                                   "old.iso 352441C2\n");
  }
  // A list of a small file, then many entries of a larger one: a check that goes on a while.
  // Every entry differs.
  Text longList() {
    dir.write("small.bin", "s");
    dir.write("big.bin", std::string(40u << 20, 'b'));
    const std::string zeros(32, '0');
    std::string list = zeros + "  small.bin\n";
    for (int i = 0; i < kLongListEntries - 1; ++i) list += zeros + "  big.bin\n";
    return dir.write("long.md5", list);
  }
  static constexpr int kLongListEntries = 100;

  VerifyWindow* openList(const Text& path) {
    VerifyWindow* w = window->verifyList(listToVerify(wideFromAnsi(path)));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void waitForEnd(VerifyWindow* w) {
    ASSERT_TRUE(pumpUntil([&] { return !w->checking(); }));
    pumpFor(20);
  }
  // Double-clicks the row at item, as the user would with the mouse.
  void doubleClickRow(VerifyWindow* w, int item) {
    const HWND list = w->control(kResultList);
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&row)));
    const LPARAM at = MAKELPARAM(row.left + 10, (row.top + row.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    pumpFor(20);
  }
  std::vector<VerifyWindow*> openWindows() { return window->verifyWindows().openWindows(); }
  Text captionOf(const VerifyWindow* w) {
    char text[512];
    return Text(text, static_cast<size_t>(GetWindowTextA(w->hwnd(), text, sizeof text)));
  }
  // The system menu's item that verifies lists; 0 when there is none.
  UINT verifyMenuCommand() {
    const HMENU menu = GetSystemMenu(window->hwnd(), FALSE);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[128] = {};
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (Text(text) == u("验证校验和文件(&V)...")) return GetMenuItemID(menu, i);
    }
    return 0;
  }
  void dropOn(IDropTarget* target, HGLOBAL files) {
    FakeDataObject data(CF_HDROP, files);
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&data, MK_LBUTTON, POINTL{5, 5}, &effect);
    effect = DROPEFFECT_COPY;
    target->Drop(&data, MK_LBUTTON, POINTL{5, 5}, &effect);
  }
};

// The expected rows and copied lines of threeEntryList.
const std::vector<Row> kThreeRows = {{L"a.txt", L"SHA256", L"一致"},
                                     {L"说明.txt", L"MD5", L"不一致"},
                                     {L"old.iso", L"CRC32", L"文件不存在"}};
const char kThreeLines[] = "a.txt：一致\r\n说明.txt：不一致\r\nold.iso：文件不存在\r\n";

TEST_F(VerifyWindowTest, ACheckShowsColouredRowsTheSummaryAndCopiesTheLines) {
  VerifyWindow* w = openList(threeEntryList());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetForegroundWindow(), w->hwnd()) << "the verification window comes in front";
  waitForEnd(w);
  EXPECT_EQ(rowsOf(*w), kThreeRows);
  EXPECT_EQ(captionOf(w), u("校验结果 - 一致1个，不一致1个，文件不存在1个，无法读取0个"));
  EXPECT_EQ(SendMessageW(w->control(kListBar), PBM_GETPOS, 0, 0), 100);
  EXPECT_FALSE(IsWindowEnabled(w->control(kStopCheckButton)));
  EXPECT_EQ(caption(), "Sumwarden") << "the main window is not touched";

  // Each result its own colour.
  std::set<COLORREF> backgrounds;
  for (size_t i = 0; i < 3; ++i) backgrounds.insert(rowBackground(*w, i));
  EXPECT_EQ(backgrounds.size(), 3u);
  EXPECT_EQ(backgrounds.count(GetSysColor(COLOR_WINDOW)), 0u);

  // Alt+C, as the user presses it, copies the lines as the console prints them, in both forms.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  SetFocus(w->control(kResultList));
  pressKeys({VK_MENU, 'C'});
  ASSERT_TRUE(pumpUntil([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }, 5000));
  const Copied c = copied();
  EXPECT_EQ(c.text, u(kThreeLines));
  EXPECT_EQ(c.unicode, wideFromAnsi(u(kThreeLines)));
}

// The copied lines are what sumwarden-cli --check prints for the same list, and the caption's
// counts are its summary: lists in each encoding and form, names below the list's folder with
// either separator, lines that are no checksum lines, a folder listed as a file.
// Lists of the newer algorithms: a B2SUMS as b2sum writes it, and an untagged list of 64 digits
// named checksums.txt whose first entry settles SHA3-256 among the algorithms of that length.
TEST_F(VerifyWindowTest, ListsOfTheNewerAlgorithms) {
  dir.write("a.txt", "abc");
  dir.write("b.txt", "123456789");
  const Text b2sums =
      dir.write("B2SUMS", test::digestText(DigestAlgorithm::kBlake2b, "abc") + "  a.txt\n" +
                              test::digestText(DigestAlgorithm::kBlake2b, "abd") + "  b.txt\n");
  VerifyWindow* w = openList(b2sums);
  ASSERT_NE(w, nullptr);
  waitForEnd(w);
  EXPECT_EQ(rowsOf(*w),
            (std::vector<Row>{{L"a.txt", L"BLAKE2b", L"一致"}, {L"b.txt", L"BLAKE2b", L"不一致"}}));
  const Text sha3 = dir.write(
      "checksums.txt", test::digestText(DigestAlgorithm::kSha3_256, "abc") + "  a.txt\n" +
                           test::digestText(DigestAlgorithm::kSha3_256, "123456789") + "  b.txt\n");
  w = openList(sha3);
  ASSERT_NE(w, nullptr);
  waitForEnd(w);
  EXPECT_EQ(rowsOf(*w),
            (std::vector<Row>{{L"a.txt", L"SHA3-256", L"一致"}, {L"b.txt", L"SHA3-256", L"一致"}}));
  EXPECT_EQ(captionOf(w), u("校验结果 - 一致2个，不一致0个，文件不存在0个，无法读取0个"));
}

TEST_F(VerifyWindowTest, TheCopiedLinesAreTheConsolesForTheSameList) {
  const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87.txt";  // 中文.txt
  const std::string gbkName = "\xB1\xED\xB8\xF1.txt";           // 表格.txt in GBK
  const std::string md5 = test::digestText(DigestAlgorithm::kMd5, "abc");
  dir.write(u(zhongwen), "abc");
  dir.write(gbkName, "abd");
  dir.folder("sub");
  dir.write("sub\\x.txt", "abc");
  std::string utf16 = "\xFF\xFE";
  for (const char16_t c :
       utf8ToUtf16("SHA1 (" + zhongwen + ") = " + test::digestText(DigestAlgorithm::kSha1, "abc") +
                   "\r\nCRC32 (sub/x.txt) = 352441c2\r\n")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const struct {
    const char* what;
    std::string_view listName;
    std::string list;
  } kCases[] = {
      {"md5sum style, UTF-8 with its mark", "list.md5",
       "\xEF\xBB\xBF" + md5 + "  " + zhongwen + "\n" + md5 + " *sub/x.txt\n" + md5 +
           "  sub\\x.txt\n" + md5 + "  gone.txt\n" + md5 + "  sub\n" + md5 + "  NUL\n"},
      {"BSD tags, UTF-16 LE", "SHA1SUMS", utf16},
      {"the code page, with lines that are no checksum lines", "GBK.md5",
       md5 + "  " + gbkName + "\r\nnot a line\r\n" + md5 + "  sub\\x.txt\r\n"},
      {"SFV", "disc.sfv", "; made by hand\n" + zhongwen + " 352441C2\nsub\\x.txt 00000000\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Text list = dir.write(c.listName, c.list);
    const test::CommandResult console = test::runCommand(test::siblingProgram("sumwarden-cli"),
                                                         {"--check", list}, {}, dir.text("err"));
    const std::string err = test::readFile(dir.text("err"));
    ASSERT_GE(err.size(), 2u);
    const size_t summaryStart = err.rfind('\n', err.size() - 2) + 1;  // npos + 1 is 0
    const Text summary = err.substr(summaryStart, err.size() - 2 - summaryStart);
    ASSERT_NE(summary.find(u("一致")), Text::npos) << err;

    VerifyWindow* w = openList(list);
    waitForEnd(w);
    EXPECT_EQ(captionOf(w), u("校验结果 - ") + summary);
    EXPECT_EQ(rowsOf(*w).size(), w->results().size());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    SendMessageW(w->control(kCopyResultsButton), BM_CLICK, 0, 0);
    const Copied copiedText = copied();
    EXPECT_EQ(toUtf8(copiedText.text), toUtf8(console.out));
    EXPECT_EQ(copiedText.unicode, wideFromAnsi(console.out));
    DestroyWindow(w->hwnd());
  }
}

// Names of a UTF-8 list that the code page cannot hold (kana, Hangul, a character beyond the
// first plane) stay whole from the list to the rows and the copied Unicode text; only the copied
// ANSI text, as the console's lines, has them in the code page. The files are found on a volume
// without short names, and a double click shows a file by its true name.
TEST_F(VerifyWindowTest, NamesOutsideTheCodePageStayWhole) {
  const NoShortForms noShortForms;
  const std::wstring names[] = {L"\u3094\u304B.txt", L"\uD55C\uAD6D\uC5B4.txt",
                                L"\U0001F600 x.txt"};
  std::string list;
  std::vector<Row> rows;
  Text ansiLines;
  std::wstring unicodeLines;
  for (const std::wstring& name : names) {
    ASSERT_TRUE(writeWideFile(dir.path().wstring() + L"\\" + name, "abc"));
    const std::u16string units(name.begin(), name.end());
    list += test::digestText(DigestAlgorithm::kSha256, "abc") + "  " + utf16ToUtf8(units) + "\n";
    rows.push_back({name, L"SHA256", L"一致"});
    ASSERT_NE(fromUtf16(units).find('?'), Text::npos)
        << "the code page holds " << utf16ToUtf8(units);
    ansiLines += fromUtf16(units) + u("：一致\r\n");
    unicodeLines += name + L"：一致\r\n";
  }

  VerifyWindow* w = openList(dir.write("SHA256SUMS", list));
  waitForEnd(w);
  EXPECT_EQ(rowsOf(*w), rows);
  EXPECT_EQ(captionOf(w), u("校验结果 - 一致3个，不一致0个，文件不存在0个，无法读取0个"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  SendMessageW(w->control(kCopyResultsButton), BM_CLICK, 0, 0);
  const Copied c = copied();
  EXPECT_EQ(c.unicode, unicodeLines);
  EXPECT_EQ(c.text, ansiLines);

  ASSERT_NO_FATAL_FAILURE(doubleClickRow(w, 1));
  ASSERT_EQ(shownInFolder.size(), 1u);
  EXPECT_EQ(fullPathOf(shownInFolder[0]), fullPathOf(dir.path().wstring() + L"\\" + names[1]));
}

// A list whose own name and folder the code page cannot hold, on a volume without short names:
// the list opens, and its relative names are found in its folder.
TEST_F(VerifyWindowTest, AListOutsideTheCodePageOpensWithoutShortNames) {
  const NoShortForms noShortForms;
  const std::wstring folder = dir.path().wstring() + L"\\\uD55C\uAD6D";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(writeWideFile(folder + L"\\a.txt", "abc"));
  const std::wstring list = folder + L"\\\uAC80\uC0AC.sha256";
  ASSERT_TRUE(writeWideFile(list, test::digestText(DigestAlgorithm::kSha256, "abc") + "  a.txt\n"));
  ASSERT_NE(ansiPathFor(list).find('?'), Text::npos) << "a short form was used";

  VerifyWindow* w = window->verifyList(listToVerify(list));
  ASSERT_NE(w, nullptr);
  waitForEnd(w);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(rowsOf(*w), (std::vector<Row>{{L"a.txt", L"SHA256", L"一致"}}));
}

// Each entry that cannot be read says why, in its row's 原因 and in the copied lines, in the
// console's words: a folder, a device, a file whose opening is refused and one whose reading
// fails (these two made by the fault seam, as the system fails them).
TEST_F(VerifyWindowTest, UnreadableRowsSayWhy) {
  constexpr SysError kDenied = ERROR_ACCESS_DENIED, kReadFails = ERROR_CRC;
  struct Faults : FileFaultHook {
    Faults() { installFileFaultHook(this); }
    ~Faults() override { installFileFaultHook(nullptr); }
    Text refused, failing;
    SysError openFault(const Text& path) override { return path == refused ? kDenied : 0; }
    SysError readFault(const Text& path, uint64_t position) override {
      return path == failing && position > 0 ? kReadFails : 0;
    }
  } faults;
  dir.write("a.txt", "abc");
  dir.folder("folder");
  faults.refused = dir.write("refused.txt", "abc");
  faults.failing = dir.write("failing.bin", std::string(3u << 20, 'f'));
  const std::string md5 = test::digestText(DigestAlgorithm::kMd5, "abc");
  std::string list;
  for (const char* name : {"a.txt", "folder", "NUL", "refused.txt", "failing.bin"}) {
    list += md5 + "  " + name + "\n";
  }
  VerifyWindow* w = openList(dir.write("list.md5", list));
  waitForEnd(w);

  const std::wstring readFails = wideFromAnsi(systemErrorText(kReadFails));
  ASSERT_FALSE(readFails.empty());
  const std::wstring reasons[] = {L"", L"是文件夹", L"不是普通文件", L"拒绝访问", readFails};
  ASSERT_EQ(w->results().size(), std::size(reasons));
  for (size_t i = 0; i < std::size(reasons); ++i) {
    EXPECT_EQ(cellOf(*w, i, kResultColumn), i == 0 ? L"一致" : L"无法读取") << i;
    EXPECT_EQ(cellOf(*w, i, kReasonColumn), reasons[i]) << i;
  }
  EXPECT_EQ(captionOf(w), u("校验结果 - 一致1个，不一致0个，文件不存在0个，无法读取4个"));
  const std::wstring lines =
      L"a.txt：一致\r\nfolder：无法读取（是文件夹）\r\n"
      L"NUL：无法读取（不是普通文件）\r\nrefused.txt：无法读取（拒绝访问）\r\n"
      L"failing.bin：无法读取（" +
      readFails + L"）\r\n";
  EXPECT_EQ(w->results().unicodeLines(), lines);
  EXPECT_EQ(w->results().lines(), fromUtf16(std::u16string(lines.begin(), lines.end())));
}

// The columns beside the result: the value the list gives, and for a mismatch the file's own; the
// line under the list counts the entries done and gives the speed.
TEST_F(VerifyWindowTest, RowsShowTheListedAndTheComputedValues) {
  VerifyWindow* w = openList(threeEntryList());
  waitForEnd(w);
  const auto wide = [](const Text& ascii) { return std::wstring(ascii.begin(), ascii.end()); };
  const std::wstring listed[] = {wide(test::digestText(DigestAlgorithm::kSha256, "abc")),
                                 wide(test::digestText(DigestAlgorithm::kMd5, "abc")),
                                 wide(test::digestText(DigestAlgorithm::kCrc32, "abc"))};
  const std::wstring computed[] = {L"", wide(test::digestText(DigestAlgorithm::kMd5, "abd")), L""};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(cellOf(*w, i, kListedColumn), listed[i]) << i;
    EXPECT_EQ(cellOf(*w, i, kComputedColumn), computed[i]) << i;
    EXPECT_EQ(cellOf(*w, i, kReasonColumn), L"") << i;
  }
  const std::wstring status = wideText(w->control(kStatusLine));
  EXPECT_EQ(status.rfind(L"已校验3个，", 0), 0u) << status;
  EXPECT_EQ(status.substr(status.size() - 4), L"MB/秒") << status;
}

// 只显示有问题的 hides the rows that match, and shows them again; the colours follow the rows
// shown; 复制结果 still copies every line, as the console prints them.
TEST_F(VerifyWindowTest, ProblemsOnlyHidesTheMatches) {
  VerifyWindow* w = openList(threeEntryList());
  waitForEnd(w);
  SendMessageW(w->control(kProblemsOnlyBox), BM_CLICK, 0, 0);
  EXPECT_EQ(rowsOf(*w), (std::vector<Row>{kThreeRows[1], kThreeRows[2]}));
  EXPECT_EQ(rowBackground(*w, 0), rowColours(CheckResult::kMismatch).background);
  EXPECT_EQ(w->results().lines(), u(kThreeLines));
  SendMessageW(w->control(kProblemsOnlyBox), BM_CLICK, 0, 0);
  EXPECT_EQ(rowsOf(*w), kThreeRows);

  // A check under way shows only its problems as they come.
  SendMessageW(w->control(kProblemsOnlyBox), BM_CLICK, 0, 0);
  SendMessageW(w->control(kRecheckButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(w->checking());
  waitForEnd(w);
  EXPECT_EQ(rowsOf(*w), (std::vector<Row>{kThreeRows[1], kThreeRows[2]}));
  EXPECT_EQ(w->results().size(), 3u);
}

// 重新校验, and F5 as the user presses it, check the same list again from its start: the rows
// then are those of the files as they are now. During a check it drops the rows shown and starts
// over; the worker of the check dropped ends on its own.
TEST_F(VerifyWindowTest, RecheckRunsTheSameListAgain) {
  VerifyWindow* w = openList(threeEntryList());
  waitForEnd(w);
  ASSERT_EQ(rowsOf(*w), kThreeRows);
  dir.write(u("说明.txt"), "abc");
  dir.write("old.iso", "abc");
  SetFocus(w->control(kResultList));
  pressKeys({VK_F5});
  ASSERT_TRUE(pumpUntil([&] {
    return captionOf(w) == u("校验结果 - 一致3个，不一致0个，文件不存在0个，无法读取0个");
  }));
  EXPECT_EQ(rowsOf(*w), (std::vector<Row>{{L"a.txt", L"SHA256", L"一致"},
                                          {L"说明.txt", L"MD5", L"一致"},
                                          {L"old.iso", L"CRC32", L"一致"}}));
  EXPECT_EQ(captionOf(w), u("校验结果 - 一致3个，不一致0个，文件不存在0个，无法读取0个"));

  VerifyWindow* busy = openList(longList());
  ASSERT_TRUE(pumpUntil([&] { return busy->results().size() >= 1; }));
  SendMessageW(busy->control(kRecheckButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(busy->checking());
  EXPECT_TRUE(IsWindowEnabled(busy->control(kStopCheckButton)));
  EXPECT_EQ(busy->results().size(), 0u) << "the rows of the check dropped are gone";
  ASSERT_TRUE(pumpUntil([&] { return busy->results().size() >= 1; }));
  EXPECT_EQ(rowsOf(*busy)[0][0], L"small.bin");
  SendMessageW(busy->control(kStopCheckButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(busy->waitForWorker(10s)) << "both workers end";
}

// A double click on a row shows its file in its folder, by the path the check opened.
TEST_F(VerifyWindowTest, ADoubleClickShowsTheFileInItsFolder) {
  VerifyWindow* w = openList(threeEntryList());
  waitForEnd(w);
  ASSERT_NO_FATAL_FAILURE(doubleClickRow(w, 1));
  ASSERT_EQ(shownInFolder.size(), 1u);
  EXPECT_EQ(fullPathOf(shownInFolder[0]), fullPathOf(dir.path().wstring() + L"\\说明.txt"));
}

TEST_F(VerifyWindowTest, StopEndsTheCheckAndSaysSo) {
  VerifyWindow* w = openList(longList());
  ASSERT_TRUE(pumpUntil([&] { return w->results().size() >= 1; }));
  // The main window stays usable meanwhile.
  runOver({digitsFile("d.txt")});
  EXPECT_EQ(caption(), u("Sumwarden - 已校验1个文件"));

  SendMessageW(w->control(kStopCheckButton), BM_CLICK, 0, 0);
  EXPECT_FALSE(w->checking());
  const size_t rowsAtStop = w->results().size();
  ASSERT_LT(rowsAtStop, static_cast<size_t>(kLongListEntries)) << "the check ended before Stop";
  const Text atStop = captionOf(w);
  EXPECT_EQ(atStop, u("已停止 - 一致0个，不一致") + std::to_string(rowsAtStop) +
                        u("个，文件不存在0个，无法读取0个"));
  ASSERT_TRUE(w->waitForWorker(10s));
  pumpFor(100);
  EXPECT_EQ(w->results().size(), rowsAtStop) << "a row came after Stop";
  EXPECT_EQ(rowsOf(*w).size(), rowsAtStop);
  EXPECT_EQ(captionOf(w), atStop);
  EXPECT_FALSE(IsWindowEnabled(w->control(kStopCheckButton)));
}

// Closing the window during a check (the system's close, or 关闭) stops its worker, which ends
// on its own; the window that is gone gets nothing more.
TEST_F(VerifyWindowTest, ClosingDuringACheckEndsItsWorker) {
  const Text list = longList();
  for (const bool byButton : {false, true}) {
    VerifyWindow* w = openList(list);
    ASSERT_TRUE(pumpUntil([&] { return w->results().size() >= 1; }));
    const HWND hwnd = w->hwnd();
    if (byButton) {
      SendMessageW(w->control(kCloseButton), BM_CLICK, 0, 0);
    } else {
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(hwnd); }, 5000)) << byButton;
    EXPECT_TRUE(w->waitForWorker(10s)) << byButton;
    pumpFor(50);
    EXPECT_TRUE(w->ended()) << byButton;
    EXPECT_TRUE(openWindows().empty()) << byButton;
  }
}

TEST_F(VerifyWindowTest, AListThatCannotBeCheckedSaysWhy) {
  const struct {
    const char* name;
    Text path;
    const char* caption;
  } kCases[] = {
      {"missing list", dir.text("NOSUMS"), "无法读取校验和文件 - NOSUMS"},
      {"no checksum line", dir.write("empty.md5", "# nothing here\nhello\n"),
       "没有校验和行 - empty.md5"},
      {"lines of an algorithm not here", dir.write("SHA224SUMS", std::string(56, 'a') + "  x\n"),
       "不支持的校验算法 - SHA224SUMS"},
  };
  for (const auto& c : kCases) {
    messages.clear();
    VerifyWindow* w = openList(c.path);
    waitForEnd(w);
    EXPECT_EQ(captionOf(w), u(c.caption)) << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].owner, w->hwnd()) << c.name;
    EXPECT_NE(messages[0].text.find(c.path), Text::npos) << c.name;
    EXPECT_TRUE(rowsOf(*w).empty()) << c.name;
  }
}

// The command line: one list opens its window, anything else runs over the absolute paths as a
// drop would, names outside the code page included.
TEST_F(VerifyWindowTest, TheCommandLineOpensAListOrRunsOverFiles) {
  const std::wstring folder = dir.path().wstring();
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  const std::wstring thai = L"\u0E20\u0E32\u0E29\u0E32";
  const Text digits = digitsFile("d.txt");
  ASSERT_TRUE(writeWideFile(folder + L"\\" + thai + L".txt", "123456789"));
  threeEntryList();
  ASSERT_TRUE(CopyFileW((folder + L"\\SHA256SUMS").c_str(),
                        (folder + L"\\" + thai + L".SHA256").c_str(), FALSE));

  // Which command lines ask for a list.
  const struct {
    const wchar_t* commandLine;
    bool list;
  } kKinds[] = {
      {L"sumwarden.exe SHA256SUMS", true},
      {L"\"C:\\Program Files\\sumwarden.exe\" \"x y.Md5\"", true},
      {L"sumwarden.exe a.SFV", true},
      {L"sumwarden.exe SHA256SUMS a.md5", false},
      {L"sumwarden.exe sums", false},
      {L"sumwarden.exe d.txt \"\"", false},
      {L"sumwarden.exe", false},
  };
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    const StartRequest request = startRequestFor(commandLineArguments(kKinds[i].commandLine));
    EXPECT_EQ(request.list.has_value(), kKinds[i].list) << "case " << i;
  }
  EXPECT_TRUE(startRequestFor(commandLineArguments(L"sumwarden.exe")).paths.empty());

  // Files, relative to the current folder: a run over their absolute paths.
  const StartRequest files =
      startRequestFor(commandLineArguments((L"sumwarden.exe d.txt \"" + thai + L".txt\"").c_str()));
  ASSERT_EQ(files.paths.size(), 2u);
  EXPECT_EQ(files.paths[0], digits);
  window->start(files);  // the run starts once no other start hands on paths for a moment
  ASSERT_TRUE(pumpUntil([&] { return caption() == u("Sumwarden - 已校验2个文件"); }));
  const Text report = window->reportText();
  EXPECT_EQ(report.substr(0, digitsBlock(digits).size()), digitsBlock(digits));
  EXPECT_EQ(report.find(u("文件不存在")), Text::npos) << toUtf8(report);
  EXPECT_NE(report.find(u("文件尺寸：9字节"), digitsBlock(digits).size()), Text::npos);
  EXPECT_EQ(caption(), u("Sumwarden - 已校验2个文件"));

  // A list whose name the code page cannot hold: its window, with the name in its caption.
  const StartRequest list =
      startRequestFor(commandLineArguments((L"sumwarden.exe " + thai + L".SHA256").c_str()));
  ASSERT_TRUE(list.list);
  EXPECT_EQ(list.list->fileName, thai + L".SHA256");
  window->start(list);
  ASSERT_EQ(openWindows().size(), 1u);
  VerifyWindow* w = openWindows()[0];
  EXPECT_EQ(wideText(w->hwnd()), L"校验中 - " + thai + L".SHA256");
  waitForEnd(w);
  EXPECT_EQ(rowsOf(*w), kThreeRows);
  SetCurrentDirectoryW(previous);
}

// The system menu's item opens a window for each list chosen; a cancelled dialog opens none. A
// list dropped on a verification window opens one more; other files are refused with a word.
TEST_F(VerifyWindowTest, TheMenuItemAndDropsOpenWindows) {
  const UINT command = verifyMenuCommand();
  ASSERT_NE(command, 0u);
  const Text sums = threeEntryList();
  const Text md5 =
      dir.write(u("校验.md5"), test::digestText(DigestAlgorithm::kMd5, "abc") + " *a.txt\n");

  chosenLists = ChosenFiles{};
  SendMessageA(window->hwnd(), WM_SYSCOMMAND, command, 0);
  EXPECT_TRUE(openWindows().empty());
  chosenLists = ChosenFiles{true, false, {sums, md5}};
  SendMessageA(window->hwnd(), WM_SYSCOMMAND, command, 0);
  ASSERT_EQ(openWindows().size(), 2u);
  VerifyWindow* first = openWindows()[0];
  VerifyWindow* second = openWindows()[1];
  waitForEnd(first);
  waitForEnd(second);
  EXPECT_EQ(rowsOf(*first), kThreeRows);
  EXPECT_EQ(captionOf(second), u("校验结果 - 一致1个，不一致0个，文件不存在0个，无法读取0个"));

  dropOn(first->dropTarget(), fileList({dir.text("a.txt")}));
  pumpFor(20);
  EXPECT_EQ(openWindows().size(), 2u);
  ASSERT_EQ(messages.size(), 1u) << "a file that is no list is refused with a word";
  dropOn(first->dropTarget(), fileList({md5}));
  ASSERT_EQ(openWindows().size(), 3u);
  VerifyWindow* third = openWindows()[2];
  EXPECT_EQ(wideText(third->hwnd()).substr(0, 6), L"校验中 - ");
  waitForEnd(third);
  EXPECT_EQ(captionOf(third), captionOf(second));
  EXPECT_EQ(rowsOf(*first), kThreeRows) << "the window dropped on keeps its results";
}

// The window follows its size: the list fills it, the buttons keep to the lower right corner;
// it has a least size; at a new DPI the layout scales.
TEST_F(VerifyWindowTest, TheLayoutFollowsTheSizeAndTheDpi) {
  VerifyWindow* w = openList(threeEntryList());
  waitForEnd(w);
  const HWND hwnd = w->hwnd();
  SetWindowPos(hwnd, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(hwnd, &client);
  const RECT list = placeIn(hwnd, w->control(kResultList));
  const RECT close = placeIn(hwnd, w->control(kCloseButton));
  const RECT copy = placeIn(hwnd, w->control(kCopyResultsButton));
  EXPECT_EQ(list.right, client.right - 8);
  EXPECT_EQ(close.right, client.right - 8);
  EXPECT_EQ(close.bottom, client.bottom - 8);
  EXPECT_EQ(copy.top, close.top);
  EXPECT_LT(copy.right, close.left);
  EXPECT_LT(list.bottom, close.top);

  MINMAXINFO limits{};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_GE(limits.ptMinTrackSize.x, 400);
  EXPECT_GE(limits.ptMinTrackSize.y, 200);

  RECT suggested{0, 0, 1200, 800};
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  const RECT scaledClose = placeIn(hwnd, w->control(kCloseButton));
  EXPECT_EQ(scaledClose.bottom - scaledClose.top, 2 * (close.bottom - close.top));
  GetClientRect(hwnd, &client);
  EXPECT_EQ(scaledClose.right, client.right - 16);
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_GE(limits.ptMinTrackSize.x, 800);
}

}  // namespace
}  // namespace sw
