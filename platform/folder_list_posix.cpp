#include <filesystem>
#include <system_error>

#include "platform/code_page.h"
#include "platform/folder_list.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// The entry's type comes with the listing where the file system gives it; only a link, or an
// entry of unknown type, is looked up.
EntryKind kindOf(const fs::directory_entry& entry) {
  std::error_code error;
  const bool link = entry.is_symlink(error);
  if (error) return EntryKind::kFile;  // gone since it was listed: its reading says so
  if (entry.is_regular_file(error)) return EntryKind::kFile;
  if (error) return EntryKind::kFile;  // a link to nothing
  if (entry.is_directory(error)) return link ? EntryKind::kOther : EntryKind::kFolder;
  return EntryKind::kOther;
}

}  // namespace

FolderListing listFolder(const NamedPath& folder) {
  FolderListing out;
  std::error_code error;
  for (fs::directory_iterator it(fs::path(folder.path), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().native();
    FolderEntry entry;
    entry.name = toUtf8(name);
    entry.path = {joined(folder.path, name), joined(folder.utf8, entry.name)};
    entry.kind = kindOf(*it);
    out.entries.push_back(std::move(entry));
  }
  out.error = static_cast<SysError>(error.value());
  return out;
}

}  // namespace sw
