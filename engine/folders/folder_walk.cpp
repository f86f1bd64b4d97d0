/*
 * Expands paths into files: expandFolders looks each path up and sends folders to
 * appendFilesBelow, which sorts a folder's entries by name and recurses into folder entries in
 * that order, both appending to one ExpandedPaths.
 */
#include "engine/folders/folder_walk.h"

#include <algorithm>

#include "platform/file_info.h"
#include "platform/folder_list.h"

namespace sw {

void appendFilesBelow(const NamedPath& folder, ExpandedPaths& out) {
  FolderListing listing = listFolder(folder);
  // A listing error is recorded, yet whatever entries came back are still walked.
  if (listing.error != 0) out.problems.push_back({folder, listing.error});
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (FolderEntry& entry : listing.entries) {
    if (entry.kind == EntryKind::kFile) {
      out.files.push_back(std::move(entry.path));
    } else if (entry.kind == EntryKind::kFolder) {
      appendFilesBelow(entry.path, out);
    }
  }
}

ExpandedPaths expandFolders(const std::vector<NamedPath>& paths) {
  ExpandedPaths out;
  for (const NamedPath& path : paths) {
    const std::optional<FileInfo> info = lookUpPath(path.path);
    if (info && info->isFolder) {
      appendFilesBelow(path, out);
    } else {
      // Also reached when the lookup fails: the path is kept as given.
      out.files.push_back(path);
    }
  }
  return out;
}

}  // namespace sw
