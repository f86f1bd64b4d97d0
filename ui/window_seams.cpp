/*
 * Builds the WindowSeams the program really uses: each member is a lambda that forwards to a
 * dialog of the program's own, a Win32 dialog or a shell call. Only askChecksum captures anything,
 * the module its dialog belongs to. showInFolder goes through selectInFolder, which falls back to
 * opening the folder.
 */
#include "ui/window_seams.h"

#include <shellapi.h>
#include <shlobj.h>

#include "platform/code_page.h"
#include "platform/win32_handles.h"
#include "ui/checksum_dialog.h"
#include "ui/save_dialog.h"

namespace sw {
namespace {

// Memory of the COM task allocator, such as an item ID list of the shell.
using CoTaskMemory = UniqueHandle<NullMeansNoneTraits<void*, &CoTaskMemFree>>;

void selectInFolder(const std::wstring& path) {
  // The item ID list is freed with CoTaskMemFree when item leaves scope, after the shell call has
  // used it.
  const CoTaskMemory item(ILCreateFromPathW(path.c_str()));
  if (item) {
    SHOpenFolderAndSelectItems(static_cast<PCIDLIST_ABSOLUTE>(item.get()), 0, nullptr, 0);
    return;
  }
  // Either separator counts, so "C:\a\b.txt" and "C:/a/b.txt" both give the folder "C:\a" or
  // "C:/a"; a bare name with neither opens nothing.
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return;
  const std::wstring folder = path.substr(0, separator);
  ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

WindowSeams systemSeams(HINSTANCE module) {
  WindowSeams seams;
  seams.chooseFiles = [](HWND owner) {
    return sw::chooseFiles(owner, fromUtf8("请选择要打开的文件"), "", "");
  };
  seams.chooseChecksumLists = [](HWND owner) {
    return sw::chooseFiles(owner, fromUtf8("验证校验和文件"),
                           fromUtf8("校验和文件|" + joinedListExtensions("*.", ";", ";") +
                                    ";*SUMS|所有文件 (*.*)|*.*"),
                           "");
  };
  seams.chooseSaveFile = [](HWND owner, Text& fileName) {
    return chooseReportFile(owner, fileName);
  };
  seams.askChecksum = [module](HWND owner, const std::wstring& initial) {
    return askForChecksum(module, owner, initial);
  };
  seams.chooseListFile = [](HWND owner, Text& fileName, ListFormat& format) {
    return sw::chooseListFile(owner, fileName, format);
  };
  seams.messageBox = [](HWND owner, const Text& text, const Text& title, UINT style) {
    // The box's return value is dropped, since the seam returns nothing.
    MessageBoxA(owner, text.c_str(), title.c_str(), style);
  };
  seams.openWebPage = [](const char* address) {
    ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
  };
  seams.showInFolder = [](HWND, const std::wstring& path) { selectInFolder(path); };
  return seams;
}

}  // namespace sw
