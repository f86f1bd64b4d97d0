#include "ui/window_seams.h"

#include <shellapi.h>

#include "platform/code_page.h"
#include "ui/checksum_dialog.h"
#include "ui/save_dialog.h"

namespace sw {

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
    MessageBoxA(owner, text.c_str(), title.c_str(), style);
  };
  seams.openWebPage = [](const char* address) {
    ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
  };
  return seams;
}

}  // namespace sw
