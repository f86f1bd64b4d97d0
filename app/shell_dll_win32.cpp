// sumwarden-shell.dll: the 校验和 page of a file's Properties, loaded into Explorer. Its four
// exports are all the host sees; DllCanUnloadNow says yes only while nothing of the DLL lives or
// runs (shellext/module_win32.h).
#include <windows.h>

#include <olectl.h>

#include <iterator>
#include <string>

#include "app/shell_registration_win32.h"
#include "shellext/module_win32.h"
#include "shellext/shell_extension_win32.h"

namespace {

// The DLL's own path; empty when it cannot be had.
std::wstring dllPath() {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD length =
      GetModuleFileNameW(sw::shellModule(), path, static_cast<DWORD>(std::size(path)));
  if (length == 0 || length >= std::size(path)) return {};
  return path;
}

// regsvr32 registers the page for the user who runs it, as sumwarden.exe --register does.
HRESULT registration(bool unregister) {
  try {
    const std::wstring dll = dllPath();
    if (dll.empty()) return SELFREG_E_CLASS;
    const sw::ShellPlace place;  // HKCU\Software\Classes, no shortcut
    const sw::SysError error =
        unregister ? sw::unregisterPageHandler(place, dll) : sw::registerPageHandler(place, dll);
    return error == 0 ? S_OK : SELFREG_E_CLASS;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) sw::setShellModule(instance);
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  return sw::checksumPageClassObject(clsid, riid, object);
}

STDAPI DllCanUnloadNow() {
  return sw::shellCanUnload() ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
  return registration(false);
}

STDAPI DllUnregisterServer() {
  return registration(true);
}
