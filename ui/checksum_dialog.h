// The small dialog of the system menu's item that compares a checksum with the report: a line
// that asks for it, one box, OK and Cancel. Window thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sw {

inline constexpr int kChecksumBox = 200;  // the dialog's box

// Shows the modal dialog owned by owner, its box holding initial, all of it selected; module: the
// module the dialog belongs to (the program's, or a DLL's own). The box's text when the user
// confirms (OK or Enter); nullopt for Cancel, Esc or the close button.
std::optional<std::wstring> askForChecksum(HINSTANCE module, HWND owner,
                                           const std::wstring& initial);

}  // namespace sw
