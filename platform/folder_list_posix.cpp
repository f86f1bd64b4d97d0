#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/unique_handle.h"
#include "platform/code_page.h"
#include "platform/folder_list.h"

namespace sw {
namespace {

struct DirTraits {
  using Handle = DIR*;
  static Handle invalid() noexcept { return nullptr; }
  static void close(Handle dir) noexcept { closedir(dir); }
};
using DirHandle = UniqueHandle<DirTraits>;

std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// The kind from the entry's type, looking the entry up only when the file system does not give
// its type or the entry is a link.
EntryKind kindOf(const std::string& path, unsigned char type) {
  if (type == DT_REG) return EntryKind::kFile;
  if (type == DT_DIR) return EntryKind::kFolder;
  struct stat st;
  if (type == DT_UNKNOWN) {
    if (lstat(path.c_str(), &st) != 0) return EntryKind::kFile;  // gone: its reading says so
    if (S_ISREG(st.st_mode)) return EntryKind::kFile;
    if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
    if (!S_ISLNK(st.st_mode)) return EntryKind::kOther;
  } else if (type != DT_LNK) {
    return EntryKind::kOther;
  }
  if (stat(path.c_str(), &st) != 0) return EntryKind::kFile;  // a link to nothing
  return S_ISREG(st.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

}  // namespace

FolderListing listFolder(const NamedPath& folder) {
  FolderListing out;
  DirHandle dir(opendir(folder.path.c_str()));
  if (!dir) {
    out.error = static_cast<SysError>(errno);
    return out;
  }
  for (;;) {
    errno = 0;
    const dirent* e = readdir(dir.get());
    if (e == nullptr) {
      out.error = static_cast<SysError>(errno);  // 0 at the end
      return out;
    }
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = toUtf8(name);
    entry.path = {joined(folder.path, name), joined(folder.utf8, entry.name)};
    entry.kind = kindOf(entry.path.path, e->d_type);
    out.entries.push_back(std::move(entry));
  }
}

}  // namespace sw
