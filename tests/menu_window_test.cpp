// The main window's system-menu items that compare a checksum with the report, write a checksum
// list of the last run, add the SHA-256 and SHA-512 lines and expand dropped folders; on the real
// window, in-process (under Wine with Xvfb here).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/utf.h"
#include "engine/lists/list_check.h"
#include "engine/report/report_layout.h"
#include "platform/paths.h"
#include "platform/win32_paths.h"
#include "tests/pe_fixture.h"
#include "tests/test_support.h"
#include "tests/window_fixture.h"
#include "ui/checksum_dialog.h"
#include "ui/save_dialog.h"

namespace sw {
namespace {

class MenuTest : public WindowTest {
 protected:
  // The system menu's item of that text (UTF-8), there or in its submenu 更多校验算法; 0 when
  // there is none.
  UINT command(std::string_view text) {
    const HMENU menu = GetSystemMenu(window->hwnd(), FALSE);
    for (const HMENU in : {menu, moreMenu()}) {
      for (int i = 0; in != nullptr && i < GetMenuItemCount(in); ++i) {
        char item[128] = {};
        GetMenuStringA(in, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
        if (Text(item) == u(text)) return GetMenuItemID(in, i);
      }
    }
    return 0;
  }
  // The submenu of the newer algorithms' items; null when there is none.
  HMENU moreMenu() {
    const HMENU menu = GetSystemMenu(window->hwnd(), FALSE);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      if (const HMENU sub = GetSubMenu(menu, i)) return sub;
    }
    return nullptr;
  }
  void choose(std::string_view text) {
    const UINT id = command(text);
    ASSERT_NE(id, 0u) << text;
    SendMessageA(window->hwnd(), WM_SYSCOMMAND, id, 0);
  }
  bool checkedInMenu(std::string_view text) {
    return (GetMenuState(GetSystemMenu(window->hwnd(), FALSE), command(text), MF_BYCOMMAND) &
            MF_CHECKED) != 0;
  }
  void waitForWorker() {
    ASSERT_TRUE(
        pumpUntil([&] { return window->worker().waitForEnd(std::chrono::milliseconds(0)); }));
    pumpFor(20);
  }
  // Drops the paths on the window and waits for the run.
  void drop(const std::vector<Text>& paths) { dropList(fileList(paths)); }
  // Drops a shell file list (fileList, wideFileList) on the window and waits for the run.
  void dropList(HGLOBAL list) {
    FakeDataObject files(CF_HDROP, list);
    DWORD effect = DROPEFFECT_COPY;
    window->dropTarget()->DragEnter(&files, MK_LBUTTON, POINTL{5, 5}, &effect);
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(window->dropTarget()->Drop(&files, MK_LBUTTON, POINTL{5, 5}, &effect), S_OK);
    waitForWorker();
  }
  // Puts text on the clipboard as Unicode; the system gives it as ANSI text too.
  static void putOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
  }
  // The report box's selection, as its own positions count.
  std::pair<DWORD, DWORD> selection() {
    DWORD start = 0, end = 0;
    SendMessageA(control(kReportBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // What the list check makes of the list at path, one file after the other.
  static CheckCounts checkAgain(const Text& path) {
    ListFileSource list;
    EXPECT_EQ(list.open(path), 0u);
    SequenceHasher hasher(1);  // one file after the other
    struct Counting : CheckSink {
      void entryChecked(size_t, const ChecksumEntry&, const WrittenName&,
                        const EntryResult& r) override {
        ++counts[r.result];
      }
      CheckCounts counts;
    } sink;
    StopMark stop;
    checkList(path, list, hasher, sink, stop);
    return sink.counts;
  }
  std::pair<DWORD, DWORD> lineRange(LRESULT line) {
    const HWND box = control(kReportBox);
    const auto start = static_cast<DWORD>(SendMessageA(box, EM_LINEINDEX, line, 0));
    return {start, start + static_cast<DWORD>(SendMessageA(box, EM_LINELENGTH, start, 0))};
  }
};

TEST_F(MenuTest, ItemsFollowTheVerifyItemAndStartClear) {
  const HMENU menu = GetSystemMenu(window->hwnd(), FALSE);
  std::vector<Text> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char item[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
    texts.push_back(item);
  }
  const std::vector<Text> ours = {u("验证校验和文件(&V)..."),
                                  u("比对校验值(&C)..."),
                                  u("生成校验和文件(&G)..."),
                                  "",
                                  "SHA256",
                                  "SHA512",
                                  u("更多校验算法(&A)"),
                                  u("数字签名"),
                                  u("展开文件夹")};
  ASSERT_GE(texts.size(), ours.size());
  EXPECT_EQ(std::vector<Text>(texts.end() - static_cast<ptrdiff_t>(ours.size()), texts.end()),
            ours);
  for (const char* item : {"SHA256", "SHA512", "数字签名", "展开文件夹"}) {
    EXPECT_FALSE(checkedInMenu(item)) << item;
  }
  for (OptionBox box : {digestBox(DigestAlgorithm::kSha256), digestBox(DigestAlgorithm::kSha512),
                        OptionBox::kSignature}) {
    EXPECT_FALSE(window->menuOptionChecked(box));
  }
  EXPECT_FALSE(window->expandsFolders());

  // The submenu: an item for each newer algorithm, in the order of the report's lines, all
  // clear.
  const HMENU more = moreMenu();
  ASSERT_NE(more, nullptr);
  std::vector<Text> newer;
  for (int i = 0; i < GetMenuItemCount(more); ++i) {
    char item[128] = {};
    GetMenuStringA(more, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
    newer.push_back(item);
    EXPECT_FALSE(checkedInMenu(item)) << item;
  }
  EXPECT_EQ(newer, (std::vector<Text>{"SHA384", "SHA3-256", "SHA3-384", "SHA3-512", "BLAKE2b",
                                      "BLAKE3", "XXH3", "XXH128", "XXH64"}));
}

// The submenu's items add their lines after SHA512's, in upper case as the others; a 16-digit
// XXH3 pasted in lower case is found by 比对校验值 on its line.
TEST_F(MenuTest, TheSubmenusItemsAddTheirLinesAndTheCompareFindsThem) {
  const Text a = digitsFile("a.txt");
  const Text block = digitsBlock(a);
  const Text withoutEnd = block.substr(0, block.size() - 2);
  choose("XXH3");
  choose("BLAKE3");
  choose("SHA512");
  EXPECT_TRUE(checkedInMenu("BLAKE3"));
  EXPECT_TRUE(window->menuOptionChecked(digestBox(DigestAlgorithm::kXxh3)));
  runOver({a});
  const auto line = [](const char* label, DigestAlgorithm algorithm) {
    return u(label) + asciiUpper(test::digestText(algorithm, "123456789"), CharRule::kSingleByte) +
           "\r\n";
  };
  EXPECT_EQ(report(), withoutEnd + line("SHA512：", DigestAlgorithm::kSha512) +
                          line("BLAKE3：", DigestAlgorithm::kBlake3) +
                          line("XXH3：", DigestAlgorithm::kXxh3) + "\r\n");

  const std::string xxh3 = test::digestText(DigestAlgorithm::kXxh3, "123456789");
  ASSERT_EQ(xxh3.size(), 16u);
  putOnClipboard(wideOf(xxh3));
  messages.clear();
  checksumAnswer = [](const std::wstring& initial) { return initial; };
  choose("比对校验值(&C)...");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u("一致：a.txt 的 XXH3"));
  const LRESULT xxh3Line = 7 + 2;  // after the block's seven lines, SHA512's and BLAKE3's
  EXPECT_EQ(selection(), lineRange(xxh3Line));

  choose("XXH3");
  EXPECT_FALSE(checkedInMenu("XXH3"));
}

// The list dialog offers a type for every list format; a list of a newer algorithm written from
// the last run is what its tool writes (b3sum's lines, xxhsum -H3's tags), its name deciding.
TEST_F(MenuTest, ListsOfTheNewerAlgorithms) {
  const std::string types = listSaveTypes();
  for (const ListFormat format : listFormats()) {
    const DigestRow& row = digestRow(format.algorithm);
    EXPECT_NE(types.find(std::string(row.listType) + " (*." + row.listExtension + ")|*." +
                         row.listExtension),
              std::string::npos)
        << row.name;
  }
  EXPECT_NE(types.find("BLAKE3 (*.b3)|*.b3"), std::string::npos);
  EXPECT_NE(types.find("XXH128 (*.xxh128)|*.xxh128"), std::string::npos);

  const Text a = dir.write("a.txt", "abc");
  runOver({a});
  listSaveAs = dir.text("B3SUMS");
  choose("生成校验和文件(&G)...");
  waitForWorker();
  EXPECT_EQ(test::readFile(listSaveAs),
            test::digestText(DigestAlgorithm::kBlake3, "abc") + "  a.txt\r\n");
  listSaveAs = dir.text("run.xxh3");
  choose("生成校验和文件(&G)...");
  waitForWorker();
  EXPECT_EQ(test::readFile(listSaveAs),
            "XXH3 (a.txt) = " + test::digestText(DigestAlgorithm::kXxh3, "abc") + "\r\n");
  listSaveAs = dir.text("run.xxh64");
  choose("生成校验和文件(&G)...");
  waitForWorker();
  EXPECT_EQ(test::readFile(listSaveAs), "44bc2cf5ad770999  a.txt\r\n");
  EXPECT_TRUE(messages.empty());
}

// 数字签名 adds a program's signature lines after the digest lines, and none for a file that is
// not a program; taken off, the lines go again.
TEST_F(MenuTest, SignatureItemAddsTheLinesOfPrograms) {
  const Text a = digitsFile("a.txt");
  const Bytes image = test::buildPe(test::VersionDesc{}).bytes;
  const Text program = dir.write("tool.exe", std::string(image.begin(), image.end()));
  choose("数字签名");
  EXPECT_TRUE(checkedInMenu("数字签名"));
  runOver({a, program});
  const Text withLines = report();
  EXPECT_EQ(withLines.find(digitsBlock(a)), 0u);
  const Text unsignedLine =
      u("CRC32：") +
      test::digestText(DigestAlgorithm::kCrc32, std::string(image.begin(), image.end())) + "\r\n" +
      u("数字签名：无签名\r\n\r\n");
  EXPECT_EQ(withLines.size() - withLines.rfind(unsignedLine), unsignedLine.size()) << withLines;
  EXPECT_EQ(withLines.find(u("数字签名")), withLines.rfind(u("数字签名")));

  choose("数字签名");
  EXPECT_FALSE(checkedInMenu("数字签名"));
  click(kClearButton);
  runOver({a, program});
  EXPECT_EQ(report().find(u("数字签名")), Text::npos);
}

// SHA256 and SHA512 add their lines after CRC32, in upper case as the other digests; taken off,
// the lines go again. Each item toggles its check mark.
TEST_F(MenuTest, Sha256AndSha512AddTheirLines) {
  const Text a = digitsFile("a.txt");
  const auto line = [](const char* label, DigestAlgorithm algorithm) {
    return u(label) + asciiUpper(test::digestText(algorithm, "123456789"), CharRule::kSingleByte) +
           "\r\n";
  };
  const Text sha256 = line("SHA256：", DigestAlgorithm::kSha256);
  const Text sha512 = line("SHA512：", DigestAlgorithm::kSha512);
  const Text block = digitsBlock(a);
  const Text withoutEnd = block.substr(0, block.size() - 2);

  choose("SHA256");
  EXPECT_TRUE(checkedInMenu("SHA256"));
  EXPECT_TRUE(window->menuOptionChecked(digestBox(DigestAlgorithm::kSha256)));
  runOver({a});
  EXPECT_EQ(report(), withoutEnd + sha256 + "\r\n");

  choose("SHA512");
  runOver({a});
  EXPECT_EQ(report(), withoutEnd + sha256 + "\r\n" + withoutEnd + sha256 + sha512 + "\r\n");

  choose("SHA256");
  choose("SHA512");
  EXPECT_FALSE(checkedInMenu("SHA256"));
  EXPECT_FALSE(checkedInMenu("SHA512"));
  click(kClearButton);
  runOver({a});
  EXPECT_EQ(report(), block);
}

// The box starts with the clipboard's text when that is one checksum; OK finds it among the
// digest lines, selects the line, scrolls to it and says which file and algorithm it is, or says
// that the report does not hold it.
TEST_F(MenuTest, CompareSelectsTheLineOrSaysItIsNotThere) {
  // Enough blocks that the last ones lie below the box's view; the last file's CRC-32 has
  // leading zeros, which the report leaves out.
  std::vector<Text> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(digitsFile("f" + std::to_string(i) + ".txt"));
  paths.push_back(dir.write(u("说明.bin"), "abc"));
  paths.push_back(dir.write("z.bin", "62"));
  runOver(paths);
  const HWND box = control(kReportBox);
  SendMessageA(box, EM_SETSEL, 0, 0);
  SendMessageA(box, EM_SCROLLCARET, 0, 0);
  const std::wstring sha1 = wideOf(test::digestText(DigestAlgorithm::kSha1, "abc"));
  const Text found = u("一致：");
  const Text notFound = u("不一致：报告中没有这个校验值");
  // Lines: eight of each digits block; the blocks of 说明.bin and z.bin follow, with their
  // time lines as well.
  const LRESULT abcSha1Line = 6 * 8 + 5;
  const LRESULT zCrcLine = 7 * 8 + 6;

  const struct {
    const char* name;
    std::wstring clipboard;
    std::optional<std::wstring> typed;  // none: OK on the box as it starts
    std::wstring startsWith;
    std::optional<LRESULT> line;  // the line selected; none: the selection stays
    Text message;
  } cases[] = {
      {"a pasted SHA-1 with a tag and a name", L"SHA1: " + sha1 + L"  \u8bf4\u660e.bin\r\n",
       std::nullopt, L"SHA1: " + sha1 + L"  \u8bf4\u660e.bin", abcSha1Line,
       found + u("说明.bin 的 SHA1")},
      {"a CRC-32 typed with its leading zeros", L"no checksum here", L"0012D20A", L"", zCrcLine,
       found + u("z.bin 的 CRC32")},
      {"an MD5 the report does not hold", L"00000000000000000000000000000000", std::nullopt,
       L"00000000000000000000000000000000", std::nullopt, notFound},
  };
  for (const auto& c : cases) {
    putOnClipboard(c.clipboard);
    messages.clear();
    checksumDialogStartedWith.clear();
    checksumAnswer = [&](const std::wstring& initial) { return c.typed ? *c.typed : initial; };
    const std::pair<DWORD, DWORD> before = selection();
    SetFocus(control(kBrowseButton));
    choose("比对校验值(&C)...");
    ASSERT_EQ(checksumDialogStartedWith.size(), 1u) << c.name;
    EXPECT_EQ(checksumDialogStartedWith[0], c.startsWith) << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].text, c.message) << c.name;
    EXPECT_EQ(messages[0].title, u("比对校验值")) << c.name;
    EXPECT_EQ(messages[0].owner, window->hwnd()) << c.name;
    if (c.line) {
      EXPECT_EQ(selection(), lineRange(*c.line)) << c.name;
      const LRESULT first = SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0);
      EXPECT_GT(first, 0) << c.name << ": not scrolled";
      EXPECT_LE(first, *c.line) << c.name;
      POINT caret{};
      GetCaretPos(&caret);
      RECT shown;
      SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
      EXPECT_GE(caret.y, shown.top) << c.name << ": the line is not in view";
      EXPECT_LT(caret.y, shown.bottom) << c.name << ": the line is not in view";
    } else {
      EXPECT_EQ(selection(), before) << c.name;
    }
    EXPECT_EQ(GetFocus(), box) << c.name;
  }

  // A later run's blocks follow in the report: a value of an earlier block is still found, on
  // its own line; after 清除 none is.
  runOver({dir.write("later.bin", "later")});
  for (const bool cleared : {false, true}) {
    if (cleared) click(kClearButton);
    messages.clear();
    checksumAnswer = [&](const std::wstring&) { return sha1; };
    choose("比对校验值(&C)...");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, cleared ? notFound : found + u("说明.bin 的 SHA1"));
    if (!cleared) {
      EXPECT_EQ(selection(), lineRange(abcSha1Line));
    }
  }

  // Cancel says nothing; text that is no checksum is told so.
  messages.clear();
  checksumAnswer = nullptr;
  choose("比对校验值(&C)...");
  EXPECT_TRUE(messages.empty());
  checksumAnswer = [](const std::wstring&) { return std::wstring(L"12345"); };
  choose("比对校验值(&C)...");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find(u("不是校验值")), Text::npos);
}

// The real dialog: its box shows the text it starts with, selected and with the focus; Enter
// gives the box's text, Esc gives nothing.
TEST_F(MenuTest, TheChecksumDialog) {
  struct Visit {
    std::wstring shown;
    std::pair<DWORD, DWORD> selected;
    bool boxHasFocus = false;
    std::function<void(HWND box)> act;
  };
  static Visit* visit = nullptr;
  const TIMERPROC onTimer = [](HWND, UINT, UINT_PTR id, DWORD) {
    const HWND dialog = FindWindowW(L"#32770", wideOf("比对校验值").c_str());
    if (dialog == nullptr || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, id);
    const HWND box = GetDlgItem(dialog, kChecksumBox);
    wchar_t text[256] = {};
    GetWindowTextW(box, text, 256);
    visit->shown = text;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&visit->selected.first),
                 reinterpret_cast<LPARAM>(&visit->selected.second));
    visit->boxHasFocus = GetFocus() == box;
    visit->act(box);
  };

  Visit typed;
  typed.act = [](HWND box) {
    SetWindowTextW(box, L"sha256:abc");
    pressKeys({VK_RETURN});
  };
  visit = &typed;
  SetTimer(nullptr, 0, 10, onTimer);
  EXPECT_EQ(askForChecksum(GetModuleHandleW(nullptr), window->hwnd(), L"CBF43926  a.txt"),
            L"sha256:abc");
  EXPECT_EQ(typed.shown, L"CBF43926  a.txt");
  EXPECT_EQ(typed.selected, (std::pair<DWORD, DWORD>{0, 15}));
  EXPECT_TRUE(typed.boxHasFocus);

  Visit escaped;
  escaped.act = [](HWND) { pressKeys({VK_ESCAPE}); };
  visit = &escaped;
  SetTimer(nullptr, 0, 10, onTimer);
  EXPECT_EQ(askForChecksum(GetModuleHandleW(nullptr), window->hwnd(), L""), std::nullopt);
  EXPECT_EQ(escaped.shown, L"");
  visit = nullptr;
}

// The list of the last run's entries read in full: SHA-256, which the run did not compute, is
// computed on the worker; names below the list's folder are relative to it, in UTF-8 with "\"
// and CR LF; the list checks again as matching. A name with a list's extension says which list
// it is, whatever the type selected.
TEST_F(MenuTest, AWrittenListIsVerifiedAgain) {
  test::TempDir other;
  test::makeFolder(dir.text("sub"));
  const Text a = dir.write("a.txt", "abc");
  const Text b = dir.write("sub\\" + u("中文.txt"), "123456789");
  const Text elsewhere = other.write("e.bin", "e");
  runOver({a, b, dir.text("missing.txt"), elsewhere});

  listSaveAs = dir.text("SUMS.sha256");
  choose("生成校验和文件(&G)...");
  ASSERT_EQ(listDialogStartedWith.size(), 1u);
  EXPECT_EQ(listDialogStartedWith[0].first, u("校验和"));
  EXPECT_EQ(listDialogStartedWith[0].second, ListFormat{DigestAlgorithm::kSha256});
  waitForWorker();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(test::readFile(listSaveAs),
            test::digestText(DigestAlgorithm::kSha256, "abc") + "  a.txt\r\n" +
                test::digestText(DigestAlgorithm::kSha256, "123456789") +
                "  sub\\\xE4\xB8\xAD\xE6\x96\x87.txt\r\n" +
                test::digestText(DigestAlgorithm::kSha256, "e") + "  " +
                namedPathFor(elsewhere).utf8 + "\r\n");
  const CheckCounts counts = checkAgain(listSaveAs);
  EXPECT_EQ(counts[CheckResult::kMatch], 3u);
  EXPECT_TRUE(counts.allMatched());
  for (int id : {kBrowseButton, kClearButton, kCopyButton, kSaveButton}) EXPECT_TRUE(enabled(id));
  EXPECT_EQ(barPosition(Bar::kOverall), 100);
  EXPECT_EQ(caption(), u("Sumwarden - 已校验4个文件")) << "a list is no run of the report";

  // The next dialog starts where the last one ended; ".md5" with the type SHA256 is an MD5 list.
  listSaveAs = dir.text("run.md5");
  choose("生成校验和文件(&G)...");
  ASSERT_EQ(listDialogStartedWith.size(), 2u);
  EXPECT_EQ(listDialogStartedWith[1].first, dir.text("SUMS.sha256"));
  waitForWorker();
  EXPECT_EQ(test::readFile(listSaveAs).substr(0, 34),
            test::digestText(DigestAlgorithm::kMd5, "abc") + "  ");
  EXPECT_EQ(GetFocus(), control(kReportBox));
}

// Files whose names the code page cannot hold, on a volume without short names: the report shows
// the nearest ANSI text of their paths, with "?", while a list written of the run names each by
// its true name in UTF-8, for a digest the run computed (MD5) and for one computed for the list
// by opening the file again (SHA-256). The lists check again as matching on the same volume:
// their names open by their UTF-8 forms, not by short forms.
TEST_F(MenuTest, AListNamesFilesByNamesTheCodePageCannotHold) {
  const NoShortForms noShortForms;
  const std::wstring folder = dir.path().wstring();
  // Hangul, "ñ" and an emoji beyond the BMP: none is in code page 936 (which has "ü").
  const std::wstring names[] = {L"\uD55C\uAD6D\uC5B4.txt", L"Espa\u00F1a.txt", L"\U0001F600.bin"};
  std::vector<std::wstring> paths;
  std::string expectedMd5, expectedSha256;
  for (size_t i = 0; i < std::size(names); ++i) {
    const std::string content = "content " + std::to_string(i);
    paths.push_back(folder + L"\\" + names[i]);
    ASSERT_TRUE(writeWideFile(paths.back(), content));
    ASSERT_NE(ansiPathFor(paths.back()).find('?'), Text::npos) << "a short form was used";
    const std::string name = utf8Of(names[i]);
    expectedMd5 += test::digestText(DigestAlgorithm::kMd5, content) + "  " + name + "\r\n";
    expectedSha256 += test::digestText(DigestAlgorithm::kSha256, content) + "  " + name + "\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(dropList(wideFileList(paths)));
  const Text shown = report();
  ASSERT_EQ(shown.find(u("文件不存在")), Text::npos) << toUtf8(shown);
  EXPECT_NE(shown.find(ansiPathFor(paths[0])), Text::npos) << toUtf8(shown);

  const std::pair<Text, std::string> lists[] = {{dir.text("run.md5"), expectedMd5},
                                                {dir.text("SHA256SUMS"), expectedSha256}};
  for (const auto& [list, expected] : lists) {
    SCOPED_TRACE(list);
    listSaveAs = list;
    choose("生成校验和文件(&G)...");
    waitForWorker();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(test::readFile(list), expected);
  }
  EXPECT_EQ(report(), shown) << "writing a list adds nothing to the report";
  for (const auto& [list, expected] : lists) {
    SCOPED_TRACE(list);
    const CheckCounts counts = checkAgain(list);
    EXPECT_EQ(counts[CheckResult::kMatch], std::size(names));
    EXPECT_TRUE(counts.allMatched());
  }
}

// Writing a list shows its progress on the bars and greys its own item while it goes on, and
// Stop ends it as it ends a run: nothing is written.
TEST_F(MenuTest, StopWhileAListIsWritten) {
  const Text big = dir.write("big.bin", std::string(120u << 20, 'l'));
  runOver({big});
  listSaveAs = dir.text("big.sha512");
  listSaveType = ListFormat{DigestAlgorithm::kSha512};
  choose("生成校验和文件(&G)...");
  // The timer shows the file's progress on its bar.
  ASSERT_TRUE(pumpUntil([&] {
    return window->timerPeriod() == 50 && barPosition(Bar::kFile) > 0 &&
           barPosition(Bar::kFile) < 100;
  }));
  EXPECT_TRUE(window->worker().running());
  EXPECT_FALSE(enabled(kBrowseButton));
  EXPECT_EQ(window->job().fileCount.load(), 1);
  const HMENU menu = GetSystemMenu(window->hwnd(), FALSE);
  SendMessageA(window->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
  EXPECT_TRUE(GetMenuState(menu, command("生成校验和文件(&G)..."), MF_BYCOMMAND) & MF_GRAYED);

  click(kStopButton);
  EXPECT_TRUE(enabled(kBrowseButton));
  waitForWorker();
  pumpFor(50);
  EXPECT_EQ(test::readFile(listSaveAs), "");
  EXPECT_TRUE(messages.empty());
  SendMessageA(window->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
  EXPECT_FALSE(GetMenuState(menu, command("生成校验和文件(&G)..."), MF_BYCOMMAND) & MF_GRAYED);
}

// What stops a list is told: no entry read in full (no dialog then), or a file that cannot be
// written.
TEST_F(MenuTest, AListThatCannotBeWrittenSaysWhy) {
  choose("生成校验和文件(&G)...");
  EXPECT_TRUE(listDialogStartedWith.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u("没有可写入的文件：上一次校验中没有完整读取的文件。"));
  EXPECT_EQ(messages[0].title, u("生成校验和文件"));

  runOver({dir.text("missing.txt")});
  choose("生成校验和文件(&G)...");
  EXPECT_TRUE(listDialogStartedWith.empty());
  EXPECT_EQ(messages.size(), 2u);

  runOver({digitsFile("a.txt")});
  listSaveAs = dir.text("no-such-folder") + "\\SUMS.md5";
  choose("生成校验和文件(&G)...");
  waitForWorker();
  ASSERT_TRUE(pumpUntil([&] { return messages.size() == 3; }, 5000));
  EXPECT_NE(messages[2].text.find(u("校验和文件没有写入")), Text::npos);
  EXPECT_NE(messages[2].text.find(listSaveAs), Text::npos);
  EXPECT_EQ(messages[2].style & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
}

// With 展开文件夹 checked, a dropped folder, or one given on the command line, stands for the
// files below it, in name order; clear, the folder gets a block of its own, as any path does.
TEST_F(MenuTest, FoldersExpanded) {
  const Text folder = dir.folder(u("文件夹"));
  test::makeFolder(folder + "\\sub");
  const Text c = dir.write(u("文件夹") + "\\c.txt", "c");
  const Text x = dir.write(u("文件夹") + "\\sub\\x.txt", "x");
  const Text b = dir.write(u("文件夹") + "\\b.txt", "b");
  const Text a = digitsFile("a.txt");
  const auto names = [&] {
    std::vector<Text> seen;
    const Text r = report();
    const Text label = u("文件路径：");
    for (size_t at = r.find(label); at != Text::npos; at = r.find(label, at + 1)) {
      const size_t start = at + label.size();
      seen.push_back(r.substr(start, r.find("\r\n", start) - start));
    }
    return seen;
  };

  choose("展开文件夹");
  EXPECT_TRUE(checkedInMenu("展开文件夹"));
  drop({folder, a});
  EXPECT_EQ(names(), (std::vector<Text>{b, c, x, a}));
  EXPECT_EQ(caption(), u("Sumwarden - 已校验4个文件"));

  click(kClearButton);
  window->start(StartRequest{std::nullopt, {folder}});
  // The run starts once no other start hands on paths for a moment; its end sets the caption.
  ASSERT_TRUE(pumpUntil([&] { return caption() != "Sumwarden"; }));
  EXPECT_EQ(names(), (std::vector<Text>{b, c, x}));

  choose("展开文件夹");
  click(kClearButton);
  drop({folder});
  EXPECT_EQ(names(), (std::vector<Text>{folder}));
}

}  // namespace
}  // namespace sw
