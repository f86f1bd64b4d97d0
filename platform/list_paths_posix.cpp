#include <sys/stat.h>

#include <cerrno>

#include "platform/list_paths.h"

namespace sw {

// File names are bytes here: a UTF-8 name and one in the code page are taken as they are.
Text pathFromListName(const Text& listPath, const Text& name, bool) {
  if (name.starts_with('/')) return name;
  const size_t slash = listPath.rfind('/');
  if (slash == Text::npos) return name;
  return listPath.substr(0, slash + 1) + name;
}

bool namesAPipe(const Text& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// ENOTDIR: a folder on the way is a file, so nothing can have the path either.
bool isMissingFileError(SysError error) {
  return error == ENOENT || error == ENOTDIR;
}

}  // namespace sw
