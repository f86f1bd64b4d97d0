// The console program's command line and the paths it names.
#pragma once

#include <vector>

#include "platform/named_path.h"

namespace sw {

// The arguments after the program's name, each in both forms. Windows: read as wide text, so
// that a name the ANSI code page cannot hold still opens (through its short form) and reaches a
// list whole. POSIX: the bytes given, and their UTF-8 form (converted from the locale's charset
// when that is not UTF-8).
std::vector<NamedPath> commandArguments(int argc, char** argv);

// The files that paths name: with recursive, each folder becomes the files below it
// (engine/folders/folder_walk.h). A folder that cannot be listed gets one line on stderr, and
// counts in *problems.
std::vector<NamedPath> filesToRead(const std::vector<NamedPath>& paths, bool recursive,
                                   int* problems);

}  // namespace sw
