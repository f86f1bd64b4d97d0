// The common controls' classes that a top-level window's children use, loaded before the
// window's own class is registered. Window thread.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace sw {

// Loads the classes named by ICC_ flags; loading them again does no harm.
inline void loadControlClasses(DWORD classes) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = classes;
  InitCommonControlsEx(&controls);
}

}  // namespace sw
