// The program's command line (sumwarden.exe PATH...), read as wide text so that names the code
// page cannot hold arrive whole, and turned into what the program does at start: verify one
// checksum list, or run over the paths as a drop of them would. Also how any path of a list
// becomes the list that a verification window checks. Window thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace sw {

// A checksum list to verify.
struct ListToVerify {
  // The full path that opens it, in the code page: its short form when the code page cannot
  // hold a character of it (platform/win32_paths.h, ansiPathFor).
  Text path;
  // Its file name as the user knows it, the long name even when the path given was short.
  std::wstring fileName;
  // The full path in UTF-8 with every character kept, by which the list and its folder open
  // (platform/named_path.h); empty when not known.
  std::string utf8;
};

// The list that path names, made absolute against the current folder.
ListToVerify listToVerify(const std::wstring& path);

// True when the name of the file at path is one a checksum list usually has
// (engine/lists/checksum_list.h, looksLikeChecksumList).
bool looksLikeListPath(const std::wstring& path);

// What the command line asks for at start.
struct StartRequest {
  // One path that looks like a checksum list (engine/lists/checksum_list.h, looksLikeChecksumList).
  std::optional<ListToVerify> list;
  // Otherwise every path, made absolute against the current folder, in the form a drop gives:
  // the full ANSI path, or its short form for a name the code page cannot hold. Empty for no
  // argument.
  std::vector<Text> paths;
  // Beside them, the same in UTF-8 with the characters the code page cannot hold.
  std::vector<std::string> utf8Paths = {};
};

// The arguments after the program's name (platform/win32_command_line.h, splitCommandLine),
// without the empty ones.
std::vector<std::wstring> commandLineArguments(const wchar_t* commandLine);

StartRequest startRequestFor(const std::vector<std::wstring>& arguments);

}  // namespace sw
