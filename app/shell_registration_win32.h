// Sumwarden in Explorer without code inside Explorer, for one user and without admin rights
// (sumwarden.exe --register, --unregister; the installer runs them):
//   - a verb "用 Sumwarden 校验(&W)" on every file and on folders that starts the program with the
//     item (Explorer starts it once per item; the starts hand their paths to one window,
//     ui/start_forwarding.h);
//   - for checksum lists (every extension engine/lists/checksum_list.h names), a ProgID whose
//     open verb opens the verification window, offered through OpenWithProgids (it becomes the
//     extension's default only where the extension has none), and a verb "用 Sumwarden 验证(&V)"
//     on those extensions;
//   - a "Send to" shortcut to the program;
//   - the 校验和 page of every file's and folder's Properties: the COM class of
//     sumwarden-shell.dll beside the program (InprocServer32, apartment-threaded) and a
//     property-sheet handler naming it (the DLL's DllRegisterServer writes the same rows);
// then the shell is told that associations changed.
//
// One table of keys and values (registrationTable) is what both walk: --unregister removes
// exactly what --register writes, and keys left empty by that, and nothing else (a value of the
// user's under the same key stays, and so does the key). Running either twice is harmless.
// Thread: one with COM initialised (the shortcut is made through IShellLinkW).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/sys_error.h"

namespace sw {

// Where the keys and the shortcut go.
struct ShellPlace {
  HKEY root = HKEY_CURRENT_USER;
  std::wstring classesKey = L"Software\\Classes";  // below root
  std::wstring sendToFolder;                       // empty: no shortcut
};

// The user's own: HKCU\Software\Classes and the user's SendTo folder.
ShellPlace userShellPlace();

// One value of the table. An empty name is the key's default value.
struct RegistryRow {
  std::wstring key;  // below the classes key
  std::wstring name;
  std::wstring data;  // REG_SZ
  // Written only when the key has no such value (a default that is the user's stays); removed
  // only while it still holds data.
  bool onlyWhereUnset = false;
};

// The table for the program at that path.
std::vector<RegistryRow> registrationTable(const std::wstring& program);

// The rows of the 校验和 page alone, for the DLL at dll; part of registrationTable.
std::vector<RegistryRow> pageHandlerTable(const std::wstring& dll);
// The page's DLL beside the program at that path.
std::wstring shellDllBeside(const std::wstring& program);

// Writes or removes the rows of the 校验和 page alone (the DLL's DllRegisterServer and
// DllUnregisterServer); the first error met, as registerShell and unregisterShell.
SysError registerPageHandler(const ShellPlace& place, const std::wstring& dll);
SysError unregisterPageHandler(const ShellPlace& place, const std::wstring& dll);

// The shortcut's file name in the SendTo folder.
inline constexpr wchar_t kSendToShortcut[] = L"Sumwarden.lnk";

// Writes the table and the shortcut; the first error met, 0 when everything was written.
SysError registerShell(const ShellPlace& place, const std::wstring& program);
// Removes what registerShell wrote; the first error met (a value or key already gone is none).
SysError unregisterShell(const ShellPlace& place, const std::wstring& program);

// What the command line asks for when it is --register or --unregister, optionally followed by
// --classes=KEY, a registry path such as HKLM\Software\Classes for the keys' root (Wine reads
// no per-user classes; tests place the keys under the machine's). nullopt for any other command
// line, and for a --classes root that names no known hive.
struct RegistrationCommand {
  bool unregister = false;
  ShellPlace place;
};
std::optional<RegistrationCommand> registrationCommand(const std::vector<std::wstring>& arguments);
// True when the arguments start with --register or --unregister.
bool isRegistrationCommand(const std::vector<std::wstring>& arguments);

// Carries out the command for this program; the process's exit code: 0 done, 1 failed, 2 a
// usage error.
int runRegistration(const std::vector<std::wstring>& arguments);

}  // namespace sw
