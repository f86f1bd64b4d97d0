// A path in the two forms the program needs of it: the text in the code page that the report
// shows and the file functions open, and UTF-8, the form checksum lists are written in. On POSIX
// both are the bytes given unless the locale's charset is not UTF-8; on Windows the first may be
// the short (8.3) form of a name that the code page cannot hold, or, where the volume makes no
// short names, a text with "?" that names nothing, while the second keeps every character: the
// file functions that take a NamedPath open it by the UTF-8 form there, when it is given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"

namespace sw {

struct NamedPath {
  Text path;
  std::string utf8;  // empty when not known
};

// Texts with their UTF-8 forms beside them, one for each in the same order; without one for
// each, the texts alone.
inline std::vector<NamedPath> namedPaths(std::vector<Text> paths, std::vector<std::string> utf8) {
  std::vector<NamedPath> named(paths.size());
  const bool paired = utf8.size() == paths.size();
  for (size_t i = 0; i < paths.size(); ++i) {
    named[i].path = std::move(paths[i]);
    if (paired) named[i].utf8 = std::move(utf8[i]);
  }
  return named;
}

}  // namespace sw
