#include <windows.h>

#include "base/utf.h"
#include "cli/arguments.h"
#include "platform/code_page.h"
#include "platform/win32_command_line.h"
#include "platform/win32_paths.h"

namespace sw {

// The C runtime's argv is the ANSI form, in which a character the code page lacks is already
// lost; it serves only when the wide command line cannot be had.
std::vector<NamedPath> commandArguments(int argc, char** argv) {
  std::vector<NamedPath> args;
  const std::optional<std::vector<std::wstring>> wide = splitCommandLine(GetCommandLineW());
  if (!wide) {
    for (int i = 1; i < argc; ++i) args.push_back({argv[i], toUtf8(argv[i])});
    return args;
  }
  for (const std::wstring& arg : *wide) {
    args.push_back({ansiPathFor(arg), utf8Of(arg)});
  }
  return args;
}

}  // namespace sw
