#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/list_paths.h"
#include "platform/paths.h"

namespace sw {

// File names are bytes here: a UTF-8 name and one in the code page are taken as they are.
NamedPath pathFromListName(const NamedPath& listPath, const Text& name, bool) {
  const size_t slash = listPath.path.rfind('/');
  if (name.starts_with('/') || slash == Text::npos) return namedPathFor(name);
  return namedPathFor(listPath.path.substr(0, slash + 1) + name);
}

std::string pathKey(const NamedPath& named) {
  std::string path = named.path;
  if (!path.starts_with('/')) {
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) path = std::string(here) + "/" + path;
  }
  std::vector<std::string_view> parts;
  for (size_t at = 0; at <= path.size();) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part(path.data() + at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string key;
  for (const std::string_view part : parts) {
    key += '/';
    key += part;
  }
  return key.empty() ? "/" : key;
}

std::string listedPathKey(const NamedPath& listPath, const Text& name, bool utf8Name) {
  return pathKey(pathFromListName(listPath, name, utf8Name));
}

bool namesAPipe(const Text& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// ENOTDIR: a folder on the way is a file, so nothing can have the path either; ELOOP: symbolic
// links that lead round in a loop reach no file, as a lookup of the path finds none. EINVAL is
// what the opening of files gives a FIFO or a character device (platform/input_file.h); a socket
// does not open (ENXIO).
FileErrorKind fileErrorKind(SysError error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return FileErrorKind::kMissing;
    case EISDIR:
      return FileErrorKind::kFolder;
    case EACCES:
    case EPERM:
      return FileErrorKind::kDenied;
    case EINVAL:
    case ENXIO:
    case ENODEV:
    case EOPNOTSUPP:
      return FileErrorKind::kNotRegular;
    default:
      return FileErrorKind::kOther;
  }
}

}  // namespace sw
