// The COM side of the 校验和 page: the class Explorer creates for a file's Properties
// (IShellExtInit, IShellPropSheetExt) and its class factory. Each object counts as alive in the
// DLL (shellext/module_win32.h) from its construction to its last Release.
//
// Apartment-threaded: the shell calls an object on the thread that created it.
#pragma once

#include <windows.h>

#include <string>

namespace sw {

// {60523895-E5E9-441A-BBED-F8B63E58F607}
inline constexpr CLSID kChecksumPageClass = {
    0x60523895, 0xe5e9, 0x441a, {0xbb, 0xed, 0xf8, 0xb6, 0x3e, 0x58, 0xf6, 0x07}};
inline constexpr wchar_t kChecksumPageClassText[] = L"{60523895-E5E9-441A-BBED-F8B63E58F607}";
// The handler's name under PropertySheetHandlers, and the DLL's file name beside the program.
inline constexpr wchar_t kChecksumPageHandler[] = L"Sumwarden";
inline constexpr wchar_t kShellDllName[] = L"sumwarden-shell.dll";

// DllGetClassObject: the factory of kChecksumPageClass, for riid (IClassFactory, IUnknown).
HRESULT checksumPageClassObject(REFCLSID clsid, REFIID riid, void** object);

}  // namespace sw
