#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/input_file.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {

HANDLE asHandle(const FileHandle& file) {
  return reinterpret_cast<HANDLE>(file.get());
}

}  // namespace

SysError InputFile::openFile(const NamedPath& path) {
  close();
  if (path.path.empty() && path.utf8.empty()) return ERROR_FILE_NOT_FOUND;
  // A name the code page cannot hold, or a path too long for the ANSI call, is opened wide.
  const std::optional<std::wstring> wide = widePathFor(path);
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE h = wide ? CreateFileW(wide->c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr)
                        : CreateFileA(path.path.c_str(), GENERIC_READ, share, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  FileHandle file(reinterpret_cast<intptr_t>(h));
  if (!file) {
    const DWORD error = GetLastError();
    // A folder does not open as a file: the system says only that access is denied.
    if (error == ERROR_ACCESS_DENIED) {
      const DWORD attributes =
          wide ? GetFileAttributesW(wide->c_str()) : GetFileAttributesA(path.path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return kFolderNotReadError;
      }
    }
    return error;
  }
  // A device name such as CON or COM1 opens too, but has no end to read to.
  if (GetFileType(h) != FILE_TYPE_DISK) return ERROR_INVALID_FUNCTION;
  handle_ = std::move(file);
  return 0;
}

SysError InputFile::openStandardInput() {
  close();
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  HANDLE own = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), in, GetCurrentProcess(), &own, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return GetLastError();
  }
  handle_ = FileHandle(reinterpret_cast<intptr_t>(own));
  return 0;
}

InputFile::ReadResult InputFile::readSome(uint8_t* buffer, size_t n) {
  ReadResult r;
  DWORD got = 0;
  const DWORD ask = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  if (ReadFile(asHandle(handle_), buffer, ask, &got, nullptr)) {
    r.count = got;
  } else if (const DWORD error = GetLastError(); error != ERROR_BROKEN_PIPE) {
    // A pipe (standard input) whose writer has closed its end says so: that is its end.
    r.error = error;
  }
  return r;
}

bool InputFile::readAt(uint64_t offset, void* buffer, size_t n) {
  if (!isOpen()) return false;
  LARGE_INTEGER zero{}, here{}, at{};
  if (!SetFilePointerEx(asHandle(handle_), zero, &here, FILE_CURRENT)) return false;
  at.QuadPart = static_cast<LONGLONG>(offset);
  bool ok = SetFilePointerEx(asHandle(handle_), at, nullptr, FILE_BEGIN) != FALSE;
  size_t done = 0;
  while (ok && done < n) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
    ok = ReadFile(asHandle(handle_), static_cast<char*>(buffer) + done, ask, &got, nullptr) &&
         got > 0;
    done += got;
  }
  SetFilePointerEx(asHandle(handle_), here, nullptr, FILE_BEGIN);
  return ok;
}

uint64_t InputFile::size() const {
  LARGE_INTEGER size{};
  if (!isOpen() || !GetFileSizeEx(asHandle(handle_), &size)) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

SysError InputFile::notOpenError() {
  return ERROR_INVALID_HANDLE;
}

}  // namespace sw
