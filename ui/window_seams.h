// The dialogs and the shell that the main window's actions use, replaceable in tests. Window
// thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "base/text.h"
#include "engine/lists/list_write.h"
#include "intake/open_dialog_win32.h"

namespace sw {

struct WindowSeams {
  // Browse's open dialog.
  std::function<ChosenFiles(HWND owner)> chooseFiles;
  // The open dialog of the system menu's item that verifies checksum lists.
  std::function<ChosenFiles(HWND owner)> chooseChecksumLists;
  // Save's dialog: true when the user confirmed; fileName holds the dialog's file name before
  // and the chosen path after.
  std::function<bool(HWND owner, Text& fileName)> chooseSaveFile;
  // The dialog that asks for a checksum to compare with the report, its box starting with
  // initial: the text confirmed, or nullopt.
  std::function<std::optional<std::wstring>(HWND owner, const std::wstring& initial)> askChecksum;
  // The save dialog of a checksum list: true when the user confirmed; fileName and format (the
  // type selected) hold the dialog's settings before and the user's choice after.
  std::function<bool(HWND owner, Text& fileName, ListFormat& format)> chooseListFile;
  // A message box; returns when it has been closed.
  std::function<void(HWND owner, const Text& text, const Text& title, UINT style)> messageBox;
  // Opens a web address in the user's browser.
  std::function<void(const char* address)> openWebPage;
  // Shows the file at path (wide) in Explorer's window of its folder, selected; a file that is
  // gone, its folder.
  std::function<void(HWND owner, const std::wstring& path)> showInFolder;
};

// The real dialogs, message box and shell; the program's own dialogs belong to module.
WindowSeams systemSeams(HINSTANCE module);

}  // namespace sw
