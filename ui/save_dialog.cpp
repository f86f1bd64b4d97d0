#include "ui/save_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "intake/open_dialog.h"
#include "platform/code_page.h"

namespace sw {
namespace {

// The dialog's types, in the order of ListFormat, and each one's extension.
constexpr const char* kListTypes =
    "MD5 (*.md5)|*.md5|SHA1 (*.sha1)|*.sha1|SHA256 (*.sha256)|*.sha256|"
    "SHA512 (*.sha512)|*.sha512|SFV (*.sfv)|*.sfv";
constexpr const char* kListExtensions[] = {"md5", "sha1", "sha256", "sha512", "sfv"};

}  // namespace

bool chooseReportFile(HWND owner, Text& fileName) {
  Bytes file(32768, 0);
  std::memcpy(file.data(), fileName.data(), std::min(fileName.size(), file.size() - 1));
  const Bytes filter = dialogFilterList("*.txt|*.txt");
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = reinterpret_cast<const char*>(filter.data());
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = reinterpret_cast<char*>(file.data());
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // The dialog appends this to a name typed without an extension.
  dialog.lpstrDefExt = "txt";
  // A save dialog must accept a new name, so the file need not exist.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetSaveFileNameA(&dialog)) return false;
  fileName = bytesToText(file);
  return true;
}

bool chooseListFile(HWND owner, Text& fileName, ListFormat& format) {
  Bytes file(32768, 0);
  std::memcpy(file.data(), fileName.data(), std::min(fileName.size(), file.size() - 1));
  const Bytes filter = dialogFilterList(kListTypes);
  const Text title = fromUtf8("生成校验和文件");
  const auto type = static_cast<size_t>(format);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = reinterpret_cast<const char*>(filter.data());
  dialog.nFilterIndex = static_cast<DWORD>(type + 1);
  dialog.lpstrFile = reinterpret_cast<char*>(file.data());
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = title.c_str();
  // Appended to a name typed without an extension; the dialog follows the type selected.
  dialog.lpstrDefExt = kListExtensions[type < std::size(kListExtensions) ? type : 0];
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameA(&dialog)) return false;
  fileName = bytesToText(file);
  if (dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= std::size(kListExtensions)) {
    format = static_cast<ListFormat>(dialog.nFilterIndex - 1);
  }
  return true;
}

}  // namespace sw
