/*
 * POSIX path rules: only "/" separates, case counts, and the UTF-8 form is the code-page text
 * converted.
 */
#include "platform/paths.h"

#include "platform/code_page.h"

namespace sw {

const char* pathSeparator() {
  return "/";
}

PathRules pathRules() {
  return {.backslashSeparates = false, .ignoreCase = false};
}

NamedPath namedPathFor(const Text& path) {
  return {path, toUtf8(path)};
}

}  // namespace sw
