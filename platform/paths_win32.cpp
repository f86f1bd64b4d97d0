#include <windows.h>

#include "base/utf.h"
#include "platform/paths.h"
#include "platform/win32_paths.h"

namespace sw {

const char* pathSeparator() {
  return "\\";
}

PathRules pathRules() {
  return {.backslashSeparates = true, .ignoreCase = true};
}

// A file that does not exist yet (a list about to be written) has no long name of its own: its
// folder's long name, and the name as given.
NamedPath namedPathFor(const Text& path) {
  const std::wstring wide = wideFromAnsi(path);
  std::wstring full = longPathOf(wide);
  const size_t slash = wide.find_last_of(L"\\/");
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES && slash != std::wstring::npos) {
    full = longPathOf(wide.substr(0, slash)) + wide.substr(slash);
  }
  return {path, utf8Of(full)};
}

}  // namespace sw
