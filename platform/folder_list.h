// What a folder holds, one level: each entry's path in both forms and its kind. Symbolic links
// (and on Windows junctions and other reparse points) are told apart from what they point to,
// so that a walk below a folder never follows one to a folder. Safe from any thread.
#pragma once

#include <string>
#include <vector>

#include "base/sys_error.h"
#include "platform/named_path.h"

namespace sw {

enum class EntryKind : uint8_t {
  kFile,    // a file, or a symbolic link to one (or to nothing: reading it will say why)
  kFolder,  // a folder itself, not a link to one
  kOther,   // a link or junction to a folder, a pipe, a device, a socket
};

struct FolderEntry {
  std::string name;  // UTF-8, by which a walk orders the entries
  NamedPath path;    // the folder's path, a separator unless it ends in one, and the name
  EntryKind kind = EntryKind::kOther;
};

struct FolderListing {
  std::vector<FolderEntry> entries;  // in the system's order, without "." and ".."
  SysError error = 0;                // not 0 when the folder could not be listed to its end
};

FolderListing listFolder(const NamedPath& folder);

}  // namespace sw
