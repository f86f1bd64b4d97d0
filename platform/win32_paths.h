// Paths between the program's ANSI texts and the wide file functions of Windows.
// Only platform/*_win32.cpp, intake/*_win32.cpp, ui/ and the Windows tests use this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/named_path.h"

namespace sw {

// The error of opening a folder as a file (ERROR_DIRECTORY_NOT_SUPPORTED, which mingw-w64's
// headers lack); the system itself gives only ERROR_ACCESS_DENIED.
inline constexpr unsigned long kFolderNotReadError = 336;

// An ANSI text in the wide form the wide calls take.
std::wstring wideFromAnsi(const Text& text);

// A UTF-8 text in the wide form, and a wide text in UTF-8: every character kept both ways.
std::wstring wideOf(std::string_view utf8);
std::string utf8Of(std::wstring_view wide);

// A path of MAX_PATH characters or more in the extended form (\\?\C:\... or
// \\?\UNC\server\share\...) that the wide file functions take without a length limit;
// nullopt for a shorter path, which the ANSI functions take as it is.
std::optional<std::wstring> longPathForm(const Text& path);
std::optional<std::wstring> longPathForm(const std::wstring& path);

// The full path of path, made absolute against the current folder; path itself when the system
// cannot make one.
std::wstring fullPathOf(const std::wstring& path);

// The path with every short (8.3) component replaced by its long name; path itself when it
// names nothing.
std::wstring longPathOf(const std::wstring& path);

// The path as an ANSI text that names the same file: the path itself when the code page can
// hold every character of it, else its short (8.3) form. Without a short form, the nearest
// ANSI text.
Text ansiPathFor(const std::wstring& path);

// Both forms of a wide path: ansiPathFor's text and the path itself.
NamedPath namedPathOf(const std::wstring& path);

// The wide form of a path: its UTF-8 form when given, else its text.
std::wstring widePathOf(const NamedPath& path);

// The wide path by which the wide calls open path: its UTF-8 form when given, which keeps every
// character, else the extended form of a text too long for the ANSI calls (longPathForm), in
// either case extended when long; nullopt when the ANSI text serves as it is.
std::optional<std::wstring> widePathFor(const NamedPath& path);

// For tests: stands in for the system's short (8.3) form of a path; nullopt means that the path
// has none, as on a volume that makes none. Null (the default): the system's. Not to be changed
// while paths are being converted.
using ShortPathSeam = std::optional<std::wstring> (*)(const std::wstring& path);
void installShortPathSeam(ShortPathSeam seam);

}  // namespace sw
