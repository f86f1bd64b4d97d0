#include <windows.h>

#include "base/utf.h"
#include "platform/folder_list.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {

bool endsInSeparator(std::wstring_view path) {
  return !path.empty() && (path.back() == L'\\' || path.back() == L'/');
}

std::string joined(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

// A folder with a reparse point is a junction or a link to a folder: not followed.
EntryKind kindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return EntryKind::kFile;
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::kOther : EntryKind::kFolder;
}

}  // namespace

// The folder is named by its UTF-8 form, which keeps every character, and searched with the
// wide calls; each entry's openable path is its ANSI form, or its short form when the code page
// cannot hold its name.
FolderListing listFolder(const NamedPath& folder) {
  FolderListing out;
  std::wstring base = wideOf(folder.utf8);
  if (!endsInSeparator(base)) base += L'\\';
  const std::wstring pattern = base + L'*';
  const std::optional<std::wstring> longPattern = longPathForm(pattern);
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirstFileW((longPattern ? *longPattern : pattern).c_str(), &found));
  if (!search) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) out.error = error;  // not found: a drive with no entry
    return out;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    entry.name = utf8Of(name);
    entry.path = {ansiPathFor(base + std::wstring(name)), joined(folder.utf8, entry.name)};
    entry.kind = kindOf(found.dwFileAttributes);
    out.entries.push_back(std::move(entry));
  } while (FindNextFileW(search.get(), &found));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) out.error = error;
  return out;
}

}  // namespace sw
