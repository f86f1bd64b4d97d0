// sumwarden.exe --register / --unregister: the keys and the shortcut read back from the real
// registry and folder (under Wine here), in a key and a folder of the test's own.
#include <windows.h>

#include <gtest/gtest.h>
#include <objbase.h>
#include <shobjidl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/shell_registration_win32.h"
#include "engine/lists/checksum_list.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw {
namespace {

// Every key and value below a key, as "key|name" (the key relative to the one dumped; "<key>"
// for the key itself) → "type:data".
using Dump = std::map<std::wstring, std::wstring>;

// Walks the key at path under root depth first and adds every value and subkey to dump. A key that
// cannot be opened adds nothing. Because the key dumped itself gets no "<key>" entry, an empty
// Classes key and a missing one both give an empty Dump.
void dumpInto(HKEY root, const std::wstring& path, const std::wstring& relative, Dump& dump) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  const RegistryKey key(opened);
  if (!relative.empty()) dump[relative + L"|<key>"] = L"";
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    BYTE data[2048];
    // Both lengths are set again on each pass because RegEnumValueW overwrites them. A name over
    // 256 characters or data over 2048 bytes fails the call, which ends the enumeration early.
    DWORD nameLength = 256, dataSize = sizeof data, type = 0;
    if (RegEnumValueW(opened, i, name, &nameLength, nullptr, &type, data, &dataSize) !=
        ERROR_SUCCESS) {
      break;
    }
    // The type number and the data up to the first NUL form the entry. For example, REG_SZ
    // "text/plain" named "Content Type" under ".md5" becomes ".md5|Content Type" → "1:text/plain".
    // A default value has an empty name, so its entry ends in "|".
    dump[relative + L"|" + name] =
        std::to_wstring(type) + L":" +
        std::wstring(reinterpret_cast<const wchar_t*>(data),
                     wcsnlen(reinterpret_cast<const wchar_t*>(data), dataSize / sizeof(wchar_t)));
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    if (RegEnumKeyExW(opened, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    // Subkeys are reopened by their full path from root, while the dump records them relative to
    // the first key.
    dumpInto(root, path + L"\\" + name, relative.empty() ? name : relative + L"\\" + name, dump);
  }
}

// RegSetKeyValueW creates any missing keys along the path. The size counts the terminating NUL.
void setValue(HKEY root, const std::wstring& key, const std::wstring& name,
              const std::wstring& data) {
  ASSERT_EQ(RegSetKeyValueW(root, key.c_str(), name.c_str(), REG_SZ, data.c_str(),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

// Reads the target stored in a .lnk file through the shell link object. It returns an empty string
// when the object cannot be made or the file cannot be loaded. SLGP_RAWPATH returns the path as
// stored, with no environment strings expanded. COM must already be set up, which SetUp does.
std::wstring linkTarget(const std::wstring& path) {
  IShellLinkW* made = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&made)))) {
    return L"";
  }
  const ComPtr<IShellLinkW> link(made);
  IPersistFile* file = nullptr;
  // The result is not checked here: on failure file stays null, and the !persist test below
  // catches it.
  link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  const ComPtr<IPersistFile> persist(file);
  if (!persist || FAILED(persist.get()->Load(path.c_str(), STGM_READ))) return L"";
  wchar_t target[MAX_PATH] = {};
  link.get()->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  return target;
}

// Runs sumwarden.exe with the arguments and waits for it; its exit code.
DWORD runProgram(const std::wstring& arguments) {
  // The path is quoted in case it holds spaces. The string must stay writable because
  // CreateProcessW may change the command-line buffer.
  std::wstring commandLine =
      L"\"" + wideFromAnsi(test::siblingProgram("sumwarden")) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    // 9999 keeps a failed launch, and a wait that times out, apart from the exit codes 0 and 2 the
    // tests expect.
    return 9999;
  }
  const KernelObject thread(info.hThread), process(info.hProcess);
  DWORD code = 9999;
  // The wait lasts at most 60 seconds; if it times out, code stays 9999.
  if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(info.hProcess, &code);
  }
  return code;
}

class ShellRegistrationTest : public testing::Test {
 protected:
  // place sends the classes root and the SendTo folder to a key and a temp folder owned by this
  // test. That keeps the user's real HKCU\Software\Classes untouched.
  void SetUp() override {
    CoInitialize(nullptr);
    place.root = HKEY_CURRENT_USER;
    place.classesKey = testKey + L"\\Classes";
    place.sendToFolder = dir.path().wstring();
  }
  void TearDown() override {
    // Deletes the whole test key, Classes included, whatever the test left behind.
    RegDeleteTreeW(HKEY_CURRENT_USER, testKey.c_str());
    CoUninitialize();
  }
  Dump classes() const {
    Dump dump;
    dumpInto(place.root, place.classesKey, L"", dump);
    return dump;
  }

  // The process id keeps test processes that run at once apart from each other.
  const std::wstring testKey = L"Software\\SumwardenTest" + std::to_wstring(GetCurrentProcessId());
  test::TempDir dir;
  ShellPlace place;
  // The non-ASCII folder name checks that wide paths survive both the registry and the shortcut.
  const std::wstring program =
      L"C:\\Users\\测试\\AppData\\Local\\Programs\\Sumwarden\\sumwarden.exe";
};

// Register twice: the layout read back; the user's values stay. Unregister twice: exactly what
// was there before.
TEST_F(ShellRegistrationTest, RegisterWritesTheLayoutAndUnregisterTakesExactlyItAway) {
  // These user values are planted first. The .sha256 default already names another class, so
  // registering must not overwrite it.
  const std::wstring root = place.classesKey;
  setValue(HKEY_CURRENT_USER, root + L"\\.sha256", L"", L"UserApp.sha256");
  setValue(HKEY_CURRENT_USER, root + L"\\.sha256\\OpenWithProgids", L"UserApp.sha256", L"");
  setValue(HKEY_CURRENT_USER, root + L"\\.md5", L"Content Type", L"text/plain");
  setValue(HKEY_CURRENT_USER, root + L"\\*\\shell\\UserVerb\\command", L"", L"notepad.exe %1");
  const Dump before = classes();

  // The second round must leave the same layout as the first.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(registerShell(place, program), 0u) << "round " << round;
  }
  const Dump after = classes();
  const std::wstring command = L"1:\"" + program + L"\" \"%1\"";
  const std::wstring icon = L"1:" + program + L",0";
  Dump expected = before;
  // Marks k as a key that must exist, with or without values.
  auto key = [&](const std::wstring& k) { expected[k + L"|<key>"] = L""; };
  for (const std::wstring kind : {L"*", L"Directory"}) {
    key(kind);
    key(kind + L"\\shell");
    const std::wstring verb = kind + L"\\shell\\Sumwarden.Check";
    key(verb);
    key(verb + L"\\command");
    expected[verb + L"|"] = L"1:用 Sumwarden 校验(&W)";
    expected[verb + L"|MultiSelectModel"] = L"1:Player";
    expected[verb + L"|Icon"] = icon;
    expected[verb + L"\\command|"] = command;
  }
  for (const std::wstring k :
       {L"Sumwarden.ChecksumList", L"Sumwarden.ChecksumList\\DefaultIcon",
        L"Sumwarden.ChecksumList\\shell", L"Sumwarden.ChecksumList\\shell\\open",
        L"Sumwarden.ChecksumList\\shell\\open\\command"}) {
    key(k);
  }
  expected[L"Sumwarden.ChecksumList|"] = L"1:校验和文件";
  expected[L"Sumwarden.ChecksumList\\DefaultIcon|"] = icon;
  expected[L"Sumwarden.ChecksumList\\shell\\open|"] = L"1:用 Sumwarden 验证(&V)";
  expected[L"Sumwarden.ChecksumList\\shell\\open\\command|"] = command;
  key(L"SystemFileAssociations");
  // Every extension the program reads as a list; the first lists' among them.
  std::vector<std::wstring> extensions;
  // Each char is widened on its own, which holds for ASCII extensions.
  for (const std::string& ext : checksumListExtensions())
    extensions.emplace_back(ext.begin(), ext.end());
  for (const std::wstring ext : {L".md5", L".sha1", L".sha256", L".sha512", L".sfv"}) {
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), ext), extensions.end());
  }
  for (const std::wstring& ext : extensions) {
    key(ext);
    key(ext + L"\\OpenWithProgids");
    expected[ext + L"\\OpenWithProgids|Sumwarden.ChecksumList"] = L"1:";
    // The default is the user's where there is one.
    if (ext != L".sha256") expected[ext + L"|"] = L"1:Sumwarden.ChecksumList";
    const std::wstring verb = L"SystemFileAssociations\\" + ext + L"\\shell\\Sumwarden.Verify";
    key(L"SystemFileAssociations\\" + ext);
    key(L"SystemFileAssociations\\" + ext + L"\\shell");
    key(verb);
    key(verb + L"\\command");
    expected[verb + L"|"] = L"1:用 Sumwarden 验证(&V)";
    expected[verb + L"|Icon"] = icon;
    expected[verb + L"\\command|"] = command;
  }
  // The 校验和 page: the class of the DLL beside the program, and a handler on files and folders.
  const std::wstring pageClass = L"{60523895-E5E9-441A-BBED-F8B63E58F607}";
  const std::wstring classKey = L"CLSID\\" + pageClass;
  key(L"CLSID");
  key(classKey);
  key(classKey + L"\\InprocServer32");
  expected[classKey + L"|"] = L"1:Sumwarden 校验和";
  // The DLL path is the program's folder with sumwarden-shell.dll in place of the executable's
  // name.
  expected[classKey + L"\\InprocServer32|"] =
      L"1:C:\\Users\\测试\\AppData\\Local\\Programs\\Sumwarden\\sumwarden-shell.dll";
  expected[classKey + L"\\InprocServer32|ThreadingModel"] = L"1:Apartment";
  for (const std::wstring kind : {L"*", L"Directory"}) {
    key(kind + L"\\shellex");
    key(kind + L"\\shellex\\PropertySheetHandlers");
    key(kind + L"\\shellex\\PropertySheetHandlers\\Sumwarden");
    expected[kind + L"\\shellex\\PropertySheetHandlers\\Sumwarden|"] = L"1:" + pageClass;
  }
  // Comparing the whole dump means any extra or missing key or value fails the test.
  EXPECT_EQ(after, expected);
  EXPECT_EQ(linkTarget(place.sendToFolder + L"\\Sumwarden.lnk"), program);

  for (int round = 0; round < 2; ++round) {
    // The second round has nothing left to remove and must still return 0.
    ASSERT_EQ(unregisterShell(place, program), 0u) << "round " << round;
  }
  // Equal to before means the user's four planted values survived both rounds.
  EXPECT_EQ(classes(), before);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Sumwarden.lnk"));
}

// A shortcut of that name that points elsewhere is the user's: unregistering leaves it.
TEST_F(ShellRegistrationTest, AShortcutThatPointsElsewhereStays) {
  // Registering with another path makes Sumwarden.lnk point at other.exe. Unregistering with
  // program then finds a shortcut that is not its own.
  ASSERT_EQ(registerShell(place, L"C:\\Tools\\other.exe"), 0u);
  ASSERT_EQ(unregisterShell(place, program), 0u);
  EXPECT_EQ(linkTarget(place.sendToFolder + L"\\Sumwarden.lnk"), L"C:\\Tools\\other.exe");
  // No user values were planted here, so nothing should remain.
  EXPECT_TRUE(classes().empty()) << "every key of the table is gone all the same";
}

// The program's own command line: --register and --unregister with a root for the keys, and
// the usage errors.
TEST_F(ShellRegistrationTest, TheProgramsCommandLine) {
  const std::wstring classes = L" --classes=HKCU\\" + place.classesKey;
  EXPECT_EQ(runProgram(L"--register" + classes), 0u);
  const Dump registered = this->classes();
  // The program writes its own path, the sumwarden.exe beside the tests, and not the fixture's
  // program path.
  EXPECT_EQ(registered.at(L"*\\shell\\Sumwarden.Check\\command|"),
            L"1:\"" + wideFromAnsi(test::siblingProgram("sumwarden")) + L"\" \"%1\"");
  EXPECT_EQ(runProgram(L"--unregister" + classes), 0u);
  EXPECT_TRUE(this->classes().empty());

  // An unknown hive, a hive with no key under it, and a stray argument each give exit code 2. None
  // of them may write anything.
  for (const wchar_t* wrong : {L"--register --classes=HKXX\\Software\\Classes",
                               L"--register --classes=HKCU", L"--unregister extra"}) {
    EXPECT_EQ(runProgram(wrong), 2u) << wrong;
  }
  EXPECT_TRUE(this->classes().empty());
}

}  // namespace
}  // namespace sw
