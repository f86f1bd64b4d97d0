/*
 * Builds one table of registry rows for the program and walks it both ways. writeTable sets each
 * row's REG_SZ value below the chosen classes key. removeTable deletes those values, then every
 * table key left empty, deepest first, so shared keys and keys the user added stay. A walk does
 * not stop at an error: it keeps the first non-zero code and goes on, and each public entry point
 * notifies the shell even after a failure. The SendTo shortcut is made and removed through the
 * shell's link object, so COM must be initialised on the calling thread.
 */
#include "app/shell_registration_win32.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <set>

#include "base/utf.h"
#include "engine/lists/checksum_list.h"
#include "platform/win32_handles.h"
#include "shellext/shell_extension_win32.h"

namespace sw {
namespace {

constexpr wchar_t kProgId[] = L"Sumwarden.ChecksumList";
constexpr wchar_t kCheckVerb[] = L"Sumwarden.Check";
constexpr wchar_t kVerifyVerb[] = L"Sumwarden.Verify";
constexpr wchar_t kCheckText[] = L"用 Sumwarden 校验(&W)";
constexpr wchar_t kVerifyText[] = L"用 Sumwarden 验证(&V)";
constexpr wchar_t kListTypeName[] = L"校验和文件";

// The registry functions take UTF-16. Copying unit by unit relies on wchar_t being 16 bits, as it
// is on Windows.
std::wstring wideOf(std::string_view utf8) {
  const std::u16string units = utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

// Ordinal comparison that ignores case and applies no locale rules; it compares hive names from
// the command line and a shortcut's target path.
bool sameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Software\Classes joined with *\shell\Sumwarden.Check gives
// Software\Classes\*\shell\Sumwarden.Check.
std::wstring below(const ShellPlace& place, const std::wstring& key) {
  return place.classesKey + L"\\" + key;
}

// The value as REG_SZ text; nullopt when the key or the value is missing.
std::optional<std::wstring> readValue(HKEY root, const std::wstring& key,
                                      const std::wstring& name) {
  // The first call asks only for the size in bytes, terminator included, and the second reads into
  // a buffer one character longer. RRF_RT_REG_SZ makes a value of another type count as missing. A
  // value that grows between the two calls makes the second call fail, which also counts as
  // missing.
  DWORD size = 0;
  if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, data.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Trims the terminator and any trailing nulls so the text compares equal to a RegistryRow's
  // data.
  data.resize(wcsnlen(data.c_str(), data.size()));
  return data;
}

SysError writeRow(const ShellPlace& place, const RegistryRow& row) {
  const std::wstring key = below(place, row.key);
  // An onlyWhereUnset row whose value already exists is skipped as a success, so a default the
  // user chose is kept. Otherwise the key path is created as needed and the data is stored with
  // its terminator counted in the size.
  if (row.onlyWhereUnset && readValue(place.root, key, row.name)) return 0;
  HKEY opened = nullptr;
  LSTATUS status = RegCreateKeyExW(place.root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                   &opened, nullptr);
  if (status != ERROR_SUCCESS) return static_cast<SysError>(status);
  const RegistryKey owned(opened);
  status = RegSetValueExW(opened, row.name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(row.data.c_str()),
                          static_cast<DWORD>((row.data.size() + 1) * sizeof(wchar_t)));
  return static_cast<SysError>(status);
}

SysError removeRow(const ShellPlace& place, const RegistryRow& row) {
  const std::wstring key = below(place, row.key);
  // An onlyWhereUnset value is removed only while it still equals our data; a missing value also
  // differs and is skipped. A key or value that is already gone counts as success, so
  // unregistering a second time returns 0.
  if (row.onlyWhereUnset && readValue(place.root, key, row.name) != row.data) return 0;
  HKEY opened = nullptr;
  LSTATUS status = RegOpenKeyExW(place.root, key.c_str(), 0, KEY_SET_VALUE, &opened);
  if (status == ERROR_FILE_NOT_FOUND) return 0;
  if (status != ERROR_SUCCESS) return static_cast<SysError>(status);
  const RegistryKey owned(opened);
  status = RegDeleteValueW(opened, row.name.c_str());
  return status == ERROR_FILE_NOT_FOUND ? 0 : static_cast<SysError>(status);
}

// Deletes the key when it holds neither values nor subkeys; a missing key is no error.
SysError removeIfEmpty(const ShellPlace& place, const std::wstring& key) {
  HKEY opened = nullptr;
  const std::wstring path = below(place, key);
  LSTATUS status = RegOpenKeyExW(place.root, path.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (status == ERROR_FILE_NOT_FOUND) return 0;
  if (status != ERROR_SUCCESS) return static_cast<SysError>(status);
  DWORD subkeys = 0, values = 0;
  {
    const RegistryKey owned(opened);
    status = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                              &values, nullptr, nullptr, nullptr, nullptr);
  }
  if (status != ERROR_SUCCESS) return static_cast<SysError>(status);
  // A key that still holds anything, such as a value or subkey the user added, stays.
  if (subkeys != 0 || values != 0) return 0;
  status = RegDeleteKeyW(place.root, path.c_str());
  return status == ERROR_FILE_NOT_FOUND ? 0 : static_cast<SysError>(status);
}

// Every key of the table and those between it and the classes key, deepest first.
std::vector<std::wstring> keysDeepestFirst(const std::vector<RegistryRow>& table) {
  // Collects each key and every ancestor by cutting at backslashes from the right. For example,
  // *\shell\Sumwarden.Check\command yields itself, *\shell\Sumwarden.Check, *\shell and *. The set
  // drops the duplicates that many rows share.
  std::set<std::wstring> keys;
  for (const RegistryRow& row : table) {
    for (size_t end = row.key.size(); end != std::wstring::npos && end > 0;
         end = row.key.rfind(L'\\', end - 1)) {
      keys.insert(row.key.substr(0, end));
    }
  }
  std::vector<std::wstring> ordered(keys.begin(), keys.end());
  // Sorting by backslash count, most first, puts children before their parents, so a parent is
  // tested for emptiness only after its subkeys were handled.
  std::stable_sort(
      ordered.begin(), ordered.end(), [](const std::wstring& a, const std::wstring& b) {
        return std::count(a.begin(), a.end(), L'\\') > std::count(b.begin(), b.end(), L'\\');
      });
  return ordered;
}

std::wstring shortcutPath(const ShellPlace& place) {
  return place.sendToFolder + L"\\" + kSendToShortcut;
}

SysError writeShortcut(const ShellPlace& place, const std::wstring& program) {
  IShellLinkW* made = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&made));
  // Only creating the link, getting IPersistFile and saving decide the result. A failing HRESULT
  // becomes the SysError with the same bits.
  if (FAILED(result)) return static_cast<SysError>(result);
  const ComPtr<IShellLinkW> link(made);
  link.get()->SetPath(program.c_str());
  link.get()->SetIconLocation(program.c_str(), 0);
  link.get()->SetDescription(L"Sumwarden");
  IPersistFile* file = nullptr;
  result = link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (FAILED(result)) return static_cast<SysError>(result);
  const ComPtr<IPersistFile> persist(file);
  result = persist.get()->Save(shortcutPath(place).c_str(), TRUE);
  return FAILED(result) ? static_cast<SysError>(result) : 0;
}

// The target of the shortcut in the SendTo folder; nullopt when there is none to read.
std::optional<std::wstring> shortcutTarget(const ShellPlace& place) {
  // Loads the .lnk through a link object and reads the path as stored; SLGP_RAWPATH leaves
  // environment variables unexpanded. Any failed step, including a missing file, gives nullopt.
  IShellLinkW* made = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&made)))) {
    return std::nullopt;
  }
  const ComPtr<IShellLinkW> link(made);
  IPersistFile* file = nullptr;
  if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    return std::nullopt;
  }
  const ComPtr<IPersistFile> persist(file);
  if (FAILED(persist.get()->Load(shortcutPath(place).c_str(), STGM_READ))) return std::nullopt;
  wchar_t target[MAX_PATH * 2] = {};
  if (FAILED(link.get()->GetPath(target, static_cast<int>(std::size(target)), nullptr,
                                 SLGP_RAWPATH))) {
    return std::nullopt;
  }
  return std::wstring(target);
}

void tellTheShell() {
  // SHCNE_ASSOCCHANGED with no items asks the shell to refresh what it holds of file associations.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

std::optional<ShellPlace> placeFor(const std::wstring& classesRoot) {
  static const struct {
    const wchar_t* name;
    HKEY root;
  } kHives[] = {{L"HKCU", HKEY_CURRENT_USER},
                {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                {L"HKLM", HKEY_LOCAL_MACHINE},
                {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}};
  const size_t slash = classesRoot.find(L'\\');
  if (slash == std::wstring::npos || slash + 1 == classesRoot.size()) return std::nullopt;
  for (const auto& hive : kHives) {
    if (sameText(classesRoot.substr(0, slash), hive.name)) {
      ShellPlace place = userShellPlace();
      place.root = hive.root;
      place.classesKey = classesRoot.substr(slash + 1);
      return place;
    }
  }
  return std::nullopt;
}

}  // namespace

ShellPlace userShellPlace() {
  ShellPlace place;
  wchar_t folder[MAX_PATH] = {};
  // If SHGetFolderPathW fails, sendToFolder stays empty, which leaves out the shortcut for both
  // register and unregister.
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_SENDTO, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    place.sendToFolder = folder;
  }
  return place;
}

std::vector<RegistryRow> registrationTable(const std::wstring& program) {
  // For C:\Tools\sumwarden.exe the command is "C:\Tools\sumwarden.exe" "%1", with both parts
  // quoted so spaces survive, and the icon is C:\Tools\sumwarden.exe,0, icon index 0.
  const std::wstring command = L"\"" + program + L"\" \"%1\"";
  const std::wstring icon = program + L",0";
  std::vector<RegistryRow> table;
  // Every file and every folder: one verb that starts the program with the item.
  for (const wchar_t* kind : {L"*", L"Directory"}) {
    const std::wstring verb = std::wstring(kind) + L"\\shell\\" + kCheckVerb;
    table.push_back({verb, L"", kCheckText});
    table.push_back({verb, L"Icon", icon});
    // Any number of items (the default model leaves the verb out beyond 15).
    table.push_back({verb, L"MultiSelectModel", L"Player"});
    table.push_back({verb + L"\\command", L"", command});
  }
  // The checksum lists' type, opened in the verification window.
  const std::wstring progId = kProgId;
  table.push_back({progId, L"", kListTypeName});
  table.push_back({progId + L"\\DefaultIcon", L"", icon});
  table.push_back({progId + L"\\shell\\open", L"", kVerifyText});
  table.push_back({progId + L"\\shell\\open\\command", L"", command});
  for (std::string_view extension : checksumListExtensions()) {
    const std::wstring ext = wideOf(extension);
    // Each extension gets three rows: the ProgID as an empty named value under OpenWithProgids,
    // the ProgID as the default only where none is set, and a verb under SystemFileAssociations.
    table.push_back({ext + L"\\OpenWithProgids", progId, L""});
    table.push_back({ext, L"", progId, /*onlyWhereUnset=*/true});
    const std::wstring verb = L"SystemFileAssociations\\" + ext + L"\\shell\\" + kVerifyVerb;
    table.push_back({verb, L"", kVerifyText});
    table.push_back({verb, L"Icon", icon});
    table.push_back({verb + L"\\command", L"", command});
  }
  for (RegistryRow& row : pageHandlerTable(shellDllBeside(program))) {
    table.push_back(std::move(row));
  }
  return table;
}

std::wstring shellDllBeside(const std::wstring& program) {
  const size_t folder = program.find_last_of(L"\\/");
  return program.substr(0, folder == std::wstring::npos ? 0 : folder + 1) + kShellDllName;
}

std::vector<RegistryRow> pageHandlerTable(const std::wstring& dll) {
  // Registers the COM class with the DLL as its apartment-threaded in-process server, then names
  // that class as a property-sheet handler for all files and for folders.
  const std::wstring classKey = std::wstring(L"CLSID\\") + kChecksumPageClassText;
  std::vector<RegistryRow> table;
  table.push_back({classKey, L"", L"Sumwarden 校验和"});
  table.push_back({classKey + L"\\InprocServer32", L"", dll});
  table.push_back({classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"});
  for (const wchar_t* kind : {L"*", L"Directory"}) {
    table.push_back(
        {std::wstring(kind) + L"\\shellex\\PropertySheetHandlers\\" + kChecksumPageHandler, L"",
         kChecksumPageClassText});
  }
  return table;
}

namespace {

SysError writeTable(const ShellPlace& place, const std::vector<RegistryRow>& table) {
  SysError first = 0;
  // Writes every row even after a failure and returns the first non-zero code, so one refused key
  // does not leave the rest unwritten.
  for (const RegistryRow& row : table) {
    const SysError error = writeRow(place, row);
    if (first == 0) first = error;
  }
  return first;
}

SysError removeTable(const ShellPlace& place, const std::vector<RegistryRow>& table) {
  SysError first = 0;
  // Values go first, then keys: a key can only become empty once its values are gone.
  for (const RegistryRow& row : table) {
    const SysError error = removeRow(place, row);
    if (first == 0) first = error;
  }
  for (const std::wstring& key : keysDeepestFirst(table)) {
    const SysError error = removeIfEmpty(place, key);
    if (first == 0) first = error;
  }
  return first;
}

}  // namespace

SysError registerPageHandler(const ShellPlace& place, const std::wstring& dll) {
  const SysError first = writeTable(place, pageHandlerTable(dll));
  tellTheShell();
  return first;
}

SysError unregisterPageHandler(const ShellPlace& place, const std::wstring& dll) {
  const SysError first = removeTable(place, pageHandlerTable(dll));
  tellTheShell();
  return first;
}

SysError registerShell(const ShellPlace& place, const std::wstring& program) {
  // The shell is notified whatever the result, since part of the table may have been written
  // before an error.
  SysError first = writeTable(place, registrationTable(program));
  if (!place.sendToFolder.empty()) {
    const SysError error = writeShortcut(place, program);
    if (first == 0) first = error;
  }
  tellTheShell();
  return first;
}

SysError unregisterShell(const ShellPlace& place, const std::wstring& program) {
  SysError first = removeTable(place, registrationTable(program));
  // The shortcut only while it still points at this program: one the user made otherwise stays.
  if (!place.sendToFolder.empty()) {
    const std::optional<std::wstring> target = shortcutTarget(place);
    // Deletes the shortcut only when its stored target equals this program's path, case ignored. A
    // failed delete's GetLastError is kept only if nothing failed before.
    if (target && sameText(*target, program) && !DeleteFileW(shortcutPath(place).c_str()) &&
        first == 0) {
      first = GetLastError();
    }
  }
  tellTheShell();
  return first;
}

bool isRegistrationCommand(const std::vector<std::wstring>& arguments) {
  return !arguments.empty() && (arguments[0] == L"--register" || arguments[0] == L"--unregister");
}

std::optional<RegistrationCommand> registrationCommand(const std::vector<std::wstring>& arguments) {
  // Accepts the command alone or followed by --classes=ROOT. More arguments, another second
  // argument or an unknown hive give nullopt, which runRegistration turns into exit code 2.
  if (!isRegistrationCommand(arguments) || arguments.size() > 2) return std::nullopt;
  RegistrationCommand command;
  command.unregister = arguments[0] == L"--unregister";
  command.place = userShellPlace();
  if (arguments.size() == 2) {
    constexpr std::wstring_view kClasses = L"--classes=";
    if (!arguments[1].starts_with(kClasses)) return std::nullopt;
    const std::optional<ShellPlace> place = placeFor(arguments[1].substr(kClasses.size()));
    if (!place) return std::nullopt;
    command.place = *place;
  }
  return command;
}

int runRegistration(const std::vector<std::wstring>& arguments) {
  const std::optional<RegistrationCommand> command = registrationCommand(arguments);
  if (!command) return 2;
  wchar_t program[MAX_PATH * 2] = {};
  // A null module gives this executable's own path. A result that fills the buffer was cut short
  // and is treated as a failure (exit 1).
  const DWORD length = GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
  if (length == 0 || length >= std::size(program)) return 1;
  const SysError error = command->unregister ? unregisterShell(command->place, program)
                                             : registerShell(command->place, program);
  return error == 0 ? 0 : 1;
}

}  // namespace sw
