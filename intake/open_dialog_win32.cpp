/*
 * Shows the wide multi-select open dialog, with the ANSI title, filter and folder widened for it.
 * The buffer it fills goes through chosenPaths and namedPathOf, which give each chosen path in
 * ANSI and in UTF-8.
 */
#include "intake/open_dialog_win32.h"

#include <commdlg.h>

#include "intake/open_dialog.h"
#include "platform/win32_paths.h"

namespace sw {

// The wide dialog, so that a name the code page cannot hold reaches the list whole.
ChosenFiles chooseFiles(HWND owner, const Text& title, const Text& filterText,
                        const Text& initialDir) {
  ChosenFiles chosen;
  // kOpenDialogBufferSize counts bytes, so it is divided into wide units, and nMaxFile takes that
  // unit count.
  std::wstring file(kOpenDialogBufferSize / sizeof(wchar_t), L'\0');
  const Bytes filterBytes = dialogFilterList(filterText);
  // The Text is built from the byte range rather than a C string, so the NULs between filter parts
  // and the closing pair stay in it.
  const std::wstring filter = wideFromAnsi(Text(filterBytes.begin(), filterBytes.end()));
  const std::wstring wideTitle = wideFromAnsi(title), wideDir = wideFromAnsi(initialDir);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = wideDir.empty() ? nullptr : wideDir.c_str();
  dialog.lpstrTitle = wideTitle.empty() ? nullptr : wideTitle.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
  if (!GetOpenFileNameW(&dialog)) {
    // A failure with FNERR_BUFFERTOOSMALL means the selection did not fit; a cancel or any other
    // failure leaves both flags false.
    chosen.tooMany = CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
    return chosen;
  }
  chosen.confirmed = true;
  // wchar_t is 16-bit on Windows, so the buffer is read as UTF-16 directly; the whole buffer is
  // passed and chosenPaths stops at the double NUL.
  const std::u16string_view units(reinterpret_cast<const char16_t*>(file.data()), file.size());
  for (const std::u16string& path : chosenPaths(units)) {
    NamedPath named = namedPathOf(std::wstring(path.begin(), path.end()));
    chosen.paths.push_back(std::move(named.path));
    chosen.utf8Paths.push_back(std::move(named.utf8));
  }
  return chosen;
}

}  // namespace sw
