// A path in the two forms the program needs of it: the text in the code page that the file
// functions open, and UTF-8, the form checksum lists are written in. On POSIX both are the bytes
// given unless the locale's charset is not UTF-8; on Windows the first may be the short (8.3)
// form of a name that the code page cannot hold, while the second keeps every character.
#pragma once

#include <string>

#include "base/text.h"

namespace sw {

struct NamedPath {
  Text path;
  std::string utf8;
};

}  // namespace sw
