/*
 * Turns the command-line paths into the files to read: with recursive, folders expand to their
 * files, and each folder that cannot be listed gets a stderr line and a count.
 */
#include "cli/arguments.h"

#include <cstdio>

#include "engine/folders/folder_walk.h"
#include "platform/output_file.h"

namespace sw {

std::vector<NamedPath> filesToRead(const std::vector<NamedPath>& paths, bool recursive,
                                   int* problems) {
  *problems = 0;
  // Without recursive the paths pass through unchanged, folders included.
  if (!recursive) return paths;
  ExpandedPaths expanded = expandFolders(paths);
  for (const FolderProblem& p : expanded.problems) {
    std::fprintf(stderr, "sumwarden-cli: cannot list %s: %s\n", p.folder.path.c_str(),
                 systemErrorText(p.error).c_str());
    ++*problems;
  }
  return std::move(expanded.files);
}

}  // namespace sw
