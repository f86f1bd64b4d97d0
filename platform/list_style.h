// How this platform's checksum lists are written, so that its own tools read them: the line
// end, and how a name's separators and special characters appear.
#pragma once

#include <string_view>

namespace sw {

struct ListStyle {
  std::string_view lineEnd;  // "\n", or "\r\n"
  // A name that holds "\", a line feed or a carriage return is escaped as coreutils does: the
  // line starts with "\" and those characters become "\\", "\n" and "\r".
  bool escapeNames;
  bool backslashSeparators;  // every "/" of a name is written "\"
};

// POSIX: LF, escaped names, "/" kept. Windows: CR LF, names as they are, "\" separators.
ListStyle listStyle();

}  // namespace sw
