// Save's file dialog (通用对话框1), and the one of the checksum lists the system menu writes.
// Window thread only.
#pragma once

#include <windows.h>

#include <string>

#include "base/text.h"
#include "engine/lists/list_write.h"

namespace sw {

// Shows the modal save dialog owned by owner, starting from fileName; true when the user
// confirmed, with fileName then holding the full path chosen.
bool chooseReportFile(HWND owner, Text& fileName);

// Shows the modal save dialog of a checksum list owned by owner, starting from fileName, with
// a type for each list format (listFormats()), format's selected. True when the user confirmed,
// with fileName then holding the full path chosen and format the type selected last.
bool chooseListFile(HWND owner, Text& fileName, ListFormat& format);
// The same dialog for a wide file name, which keeps every character of the folder it starts in
// and of the name chosen (the Properties tab's, whose names are Unicode).
bool chooseListFile(HWND owner, std::wstring& fileName, ListFormat& format);

// The list dialog's types, one for each of listFormats() in its order, as a filter list joined
// by "|": "MD5 (*.md5)|*.md5|SHA1 (*.sha1)|*.sha1|...".
std::string listSaveTypes();

}  // namespace sw
