// A Windows command line split into its arguments, for the two programs, which read it wide so
// that names the code page cannot hold arrive whole. Only platform/*_win32.cpp,
// intake/*_win32.cpp, cli/*_win32.cpp, ui/, app/ and the Windows tests use this. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sw {

// The arguments after the program's name, split as the C runtime splits them (quotes, and
// backslashes before quotes), empty ones included; nullopt when the system cannot split it.
std::optional<std::vector<std::wstring>> splitCommandLine(const wchar_t* commandLine);

}  // namespace sw
