// Path conventions of the platform. Safe from any thread.
#pragma once

#include "base/text.h"
#include "platform/named_path.h"

namespace sw {

// The separator that ends the folder part of a path: "\" on Windows, "/" on POSIX.
const char* pathSeparator();

// How the platform's paths are split and compared.
struct PathRules {
  bool backslashSeparates;  // "\" separates folders as well as "/" (Windows)
  bool ignoreCase;          // names are the same whatever the case of their letters (Windows)
};
PathRules pathRules();

// A path in the code page, as a drop or a dialog gives it, in both forms. The UTF-8 form keeps
// every character: on Windows it has the long name of each component that exists, also when the
// path is the short form of a name the code page cannot hold. On POSIX it is the path converted
// from the code page.
NamedPath namedPathFor(const Text& path);

}  // namespace sw
