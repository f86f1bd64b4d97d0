/*
 * Runs the common save dialog for a report file or a checksum list, and builds the list dialog's
 * type filter. listSaveTypes joins one type for each of listFormats() with "|". The ANSI dialogs
 * pass that to dialogFilterList, while the wide dialog turns each "|" into a NUL itself. Both list
 * dialogs preselect the type of the given format, using the first type when the format is not in
 * the list, and on confirmation they report the type the user last selected.
 */
#include "ui/save_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "intake/open_dialog.h"
#include "platform/code_page.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {}  // namespace

std::string listSaveTypes() {
  std::string types;
  for (const ListFormat format : listFormats()) {
    const DigestRow& row = digestRow(format.algorithm);
    const std::string pattern = std::string("*.") + row.listExtension;
    // The separator goes before every type but the first, so the result neither starts nor ends
    // with "|".
    if (!types.empty()) types += '|';
    types += std::string(row.listType) + " (" + pattern + ")|" + pattern;
  }
  return types;
}

namespace {

// The place of format among the dialog's types, from 0.
size_t typeIndex(ListFormat format) {
  const std::span<const ListFormat> formats = listFormats();
  // A format not among listFormats() gives formats.size(), which the callers test for.
  return static_cast<size_t>(std::find(formats.begin(), formats.end(), format) - formats.begin());
}

}  // namespace

bool chooseReportFile(HWND owner, Text& fileName) {
  // The dialog writes the chosen path into this 32768-byte buffer. At most size − 1 bytes of the
  // starting name are copied, so the last byte stays 0 and the name is always terminated; a longer
  // name is cut short.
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
  // On cancel or failure fileName is left as it was.
  if (!GetSaveFileNameA(&dialog)) return false;
  fileName = bytesToText(file);
  return true;
}

bool chooseListFile(HWND owner, Text& fileName, ListFormat& format) {
  Bytes file(32768, 0);
  std::memcpy(file.data(), fileName.data(), std::min(fileName.size(), file.size() - 1));
  const Bytes filter = dialogFilterList(listSaveTypes());
  const Text title = fromUtf8("生成校验和文件");
  const std::span<const ListFormat> formats = listFormats();
  // The dialog's filter index counts from 1; an unknown format selects the first type.
  const size_t type = typeIndex(format) < formats.size() ? typeIndex(format) : 0;
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = reinterpret_cast<const char*>(filter.data());
  dialog.nFilterIndex = static_cast<DWORD>(type + 1);
  dialog.lpstrFile = reinterpret_cast<char*>(file.data());
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // title has to outlive the modal call, which it does as a local of this function.
  dialog.lpstrTitle = title.c_str();
  // Appended to a name typed without an extension; the dialog follows the type selected.
  dialog.lpstrDefExt = digestRow(formats[type].algorithm).listExtension;
  // OFN_NOCHANGEDIR keeps the process's current folder as it was before the dialog opened.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameA(&dialog)) return false;
  fileName = bytesToText(file);
  // Only an index inside the list updates format; otherwise the caller's format stays.
  if (dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= formats.size()) {
    format = formats[dialog.nFilterIndex - 1];
  }
  return true;
}

bool chooseListFile(HWND owner, std::wstring& fileName, ListFormat& format) {
  std::wstring file(32768, L'\0');
  // As in the ANSI dialog, the copy stops one character short of the buffer, so the name stays
  // terminated.
  std::copy_n(fileName.begin(), std::min(fileName.size(), file.size() - 1), file.begin());
  // The types are ASCII: "|" separates them, as in the ANSI dialog's list.
  std::wstring filter = wideOf(listSaveTypes());
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  // Example: "A|*.a" becomes "A\0*.a\0", and the string's own terminator adds the second NUL that
  // ends the filter list.
  filter.push_back(L'\0');
  const std::span<const ListFormat> formats = listFormats();
  const size_t type = typeIndex(format) < formats.size() ? typeIndex(format) : 0;
  const std::wstring defaultExtension = wideOf(digestRow(formats[type].algorithm).listExtension);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(type + 1);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = L"生成校验和文件";
  dialog.lpstrDefExt = defaultExtension.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return false;
  // Assigning from c_str() stops at the first NUL, dropping the unused rest of the buffer.
  fileName.assign(file.c_str());
  if (dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= formats.size()) {
    format = formats[dialog.nFilterIndex - 1];
  }
  return true;
}

}  // namespace sw
