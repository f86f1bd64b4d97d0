// Where the names in a checksum list lead: the path that opens the file a list names, what a
// failure to open or read it says about the file, and the form in which two paths compare equal
// when a folder is matched with a list. Safe from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/sys_error.h"
#include "base/text.h"
#include "platform/named_path.h"

namespace sw {

// The path that opens the file a checksum list names, in both forms. listPath: the list's own
// path, as the program was given it (on Windows its UTF-8 form, when given, opens the list's
// folder with every character kept). name: the name with its escapes undone,
// UTF-8 when utf8Name is true, else in the code page. An absolute name stays as it is; a relative
// one is taken in the folder that holds the list, not the current folder. On Windows "/" and "\"
// both separate folders; the text is the ANSI path (platform/win32_paths.h, ansiPathFor), and the
// UTF-8 form keeps every character, so that a name the code page cannot hold opens also on a
// volume that makes no short names. On POSIX names are bytes and "\" is a character of them.
NamedPath pathFromListName(const NamedPath& listPath, const Text& name, bool utf8Name);
// The same for a list's path in the code page alone.
inline NamedPath pathFromListName(const Text& listPath, const Text& name, bool utf8Name) {
  return pathFromListName(NamedPath{listPath, {}}, name, utf8Name);
}

// True when path names a pipe (a FIFO, or "/dev/fd/N" of a shell's "<(...)"): a list read from
// one has no folder of its own.
bool namesAPipe(const Text& path);

// The form in which two paths of files compare equal when the files below a list's folder are
// matched with the names the list holds: made absolute, with ".", ".." and doubled separators
// taken out; on Windows from the long, wide form, "/" as "\", and without regard to case, as the
// file system compares names; on POSIX the bytes, case and all. Lexical only: two paths that meet
// through a link do not compare equal.
std::string pathKey(const NamedPath& path);
// The key of the file that a list's name leads to, as pathFromListName finds it.
std::string listedPathKey(const NamedPath& listPath, const Text& name, bool utf8Name);

// What the error of an open or a read of a file says about the file. The engine gives each kind
// its words (engine/lists/list_check.h); kOther is said in the system's words.
enum class FileErrorKind : uint8_t {
  kOther,       // a read error of the device, a lock, ...
  kMissing,     // no file has the path (a symbolic link that leads nowhere, or round in a loop)
  kFolder,      // the path names a folder
  kDenied,      // the file's permissions refuse it
  kNotRegular,  // a device, a pipe, a socket: nothing with an end to read to
};
FileErrorKind fileErrorKind(SysError error);

// True when opening a file failed because no file has the path (as against one that exists but
// cannot be opened).
inline bool isMissingFileError(SysError error) {
  return fileErrorKind(error) == FileErrorKind::kMissing;
}

}  // namespace sw
