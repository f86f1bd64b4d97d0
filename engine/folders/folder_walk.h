// Turning folders into the files below them: each folder's entries in name order (the bytes of
// their UTF-8 names), a subfolder's files at the subfolder's place, depth first. A link or
// junction to a folder met below is not followed; a link to a file is taken as a file; pipes,
// devices and sockets are left out.
//
// Runs on the caller's thread; the results are the caller's.
#pragma once

#include <vector>

#include "base/sys_error.h"
#include "platform/named_path.h"

namespace sw {

// A folder that could not be listed to its end; the files it did list are kept.
struct FolderProblem {
  NamedPath folder;
  SysError error = 0;
};

struct ExpandedPaths {
  std::vector<NamedPath> files;
  std::vector<FolderProblem> problems;
};

// Appends the files below folder to out.
void appendFilesBelow(const NamedPath& folder, ExpandedPaths& out);

// The paths given, each one that names a folder (a link to one included: it was given) turned
// into the files below it, the others kept as they are.
ExpandedPaths expandFolders(const std::vector<NamedPath>& paths);

}  // namespace sw
