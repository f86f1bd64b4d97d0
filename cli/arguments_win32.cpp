#include <windows.h>

#include <shellapi.h>

#include "base/utf.h"
#include "cli/arguments.h"
#include "platform/code_page.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"

namespace sw {

// The C runtime's argv is the ANSI form, in which a character the code page lacks is already
// lost; it serves only when the wide command line cannot be had.
std::vector<NamedPath> commandArguments(int argc, char** argv) {
  std::vector<NamedPath> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  const LocalMemory owned(reinterpret_cast<HLOCAL>(wide));
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) args.push_back({argv[i], toUtf8(argv[i])});
    return args;
  }
  for (int i = 1; i < count; ++i) {
    const std::wstring arg = wide[i];
    args.push_back({ansiPathFor(arg), utf16ToUtf8(std::u16string(arg.begin(), arg.end()))});
  }
  return args;
}

}  // namespace sw
