/*
 * Splits a wide command line with CommandLineToArgvW and copies each word into an owned string;
 * the LocalMemory owner frees the system's array with LocalFree when the function returns.
 */
#include <windows.h>

#include <shellapi.h>

#include "platform/win32_command_line.h"
#include "platform/win32_handles.h"

namespace sw {

std::optional<std::vector<std::wstring>> splitCommandLine(const wchar_t* commandLine) {
  int count = 0;
  const LocalMemory argv(reinterpret_cast<HLOCAL>(CommandLineToArgvW(commandLine, &count)));
  if (!argv) return std::nullopt;
  const auto* words = static_cast<LPWSTR*>(argv.get());
  std::vector<std::wstring> arguments;
  // Starts at 1 to drop the program's name, so a count of 1 gives an empty vector.
  for (int i = 1; i < count; ++i) arguments.emplace_back(words[i]);
  return arguments;
}

}  // namespace sw
