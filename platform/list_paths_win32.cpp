#include <windows.h>

#include <algorithm>

#include "base/utf.h"
#include "platform/list_paths.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {

// A root ("\dir", "/dir", "\\server\share") or a drive ("C:\dir", "C:dir").
bool isAbsolute(const std::wstring& path) {
  return (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) ||
         (path.size() >= 2 && path[1] == L':');
}

// The folder part of a path with its closing separator (or drive colon); empty for a bare name.
std::wstring folderOf(const std::wstring& path) {
  const size_t at = path.find_last_of(L"\\/:");
  return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

// The path a list's name leads to, in the wide form: joined to the list's folder when relative.
// The joining is done on the wide form: there no second byte of a double-byte character passes
// for a "\", and a UTF-8 name keeps every character.
std::wstring widePathFromListName(const NamedPath& listPath, const Text& name, bool utf8Name) {
  std::wstring wide = utf8Name ? wideOf(name) : wideFromAnsi(name);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  if (!isAbsolute(wide)) wide = folderOf(widePathOf(listPath)) + wide;
  return wide;
}

// The full path takes out ".", ".." and doubled separators; the long form stands for a short
// name; the upper case for any case, as NTFS compares names.
std::string keyOf(const std::wstring& path) {
  std::wstring key = longPathOf(fullPathOf(path));
  if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  return utf16ToUtf8(std::u16string(key.begin(), key.end()));
}

}  // namespace

NamedPath pathFromListName(const NamedPath& listPath, const Text& name, bool utf8Name) {
  return namedPathOf(widePathFromListName(listPath, name, utf8Name));
}

std::string pathKey(const NamedPath& path) {
  return keyOf(widePathOf(path));
}

std::string listedPathKey(const NamedPath& listPath, const Text& name, bool utf8Name) {
  return keyOf(widePathFromListName(listPath, name, utf8Name));
}

// Told by the name alone: opening a named pipe to ask would take the connection that reading
// the list needs.
bool namesAPipe(const Text& path) {
  const std::wstring wide = wideFromAnsi(path);
  return wide.size() > 9 &&
         CompareStringOrdinal(wide.c_str(), 9, L"\\\\.\\pipe\\", 9, TRUE) == CSTR_EQUAL;
}

// ERROR_INVALID_NAME: a name no file can have, such as one holding "?" or "*". A folder and a
// device are told by the codes the opening of files gives them (platform/input_file.h).
FileErrorKind fileErrorKind(SysError error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return FileErrorKind::kMissing;
    case kFolderNotReadError:
      return FileErrorKind::kFolder;
    case ERROR_ACCESS_DENIED:
      return FileErrorKind::kDenied;
    case ERROR_INVALID_FUNCTION:
      return FileErrorKind::kNotRegular;
    default:
      return FileErrorKind::kOther;
  }
}

}  // namespace sw
