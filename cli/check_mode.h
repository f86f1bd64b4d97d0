// sumwarden-cli -c|--check [--quiet] [--] LIST...: verifies checksum lists instead of writing the
// report. Each entry gets one line on stdout, in list order and in the code page: the name as
// the list writes it, "：" and its result ("一致", "不一致", "文件不存在", "无法读取" and its
// reason in brackets); --quiet leaves out the lines of entries that match. --unlisted adds, after
// a list's lines, "NAME：未列出" for each file below its folder that it does not name. One
// summary line over all lists follows on stderr.
#pragma once

#include <vector>

#include "platform/named_path.h"

namespace sw {

// The line that follows the message of an unknown option, instead of the whole usage.
inline constexpr const char* kUsageHint = "Try 'sumwarden-cli --help' for more information.\n";

// True when the arguments before a "--" hold -c or --check.
bool asksForCheckMode(const std::vector<NamedPath>& args);

// Runs the mode over the arguments (those after the program's name) and returns the exit status: 0
// when every entry matched, 1 when some did not, is missing or could not be read, 2 for a usage
// error (usage: the text printed after the message), a list that cannot be read or one without any
// checksum line, 3 when the results cannot be written.
int runCheckMode(const std::vector<NamedPath>& args, const char* usage);

}  // namespace sw
