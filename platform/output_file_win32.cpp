/*
 * Writes a whole file through a handle opened with no sharing, and turns system error codes into
 * message text. With a UTF-8 form the path opens by the wide call, so every character is kept;
 * otherwise the code-page text goes to the ANSI call. Both end in writeCreated, which takes the
 * handle and closes it.
 */
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/code_page.h"
#include "platform/file_handle.h"
#include "platform/output_file.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"

namespace sw {

namespace {

// Writes bytes to a file just created or truncated; a handle that is not open gives the
// creation's error.
SysError writeCreated(FileHandle file, const Bytes& bytes) {
  // A failed open leaves its reason as the thread's last error.
  if (!file) return GetLastError();
  const HANDLE h = reinterpret_cast<HANDLE>(file.get());
  SysError error = 0;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    // WriteFile takes a 32-bit count, so each call asks for at most 2^30 bytes: 3 GiB goes out in
    // three calls when each writes fully.
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(h, bytes.data() + done, ask, &n, nullptr)) {
      error = GetLastError();
      break;
    }
    // A call that succeeds but writes nothing would loop forever; it is reported as a full disk.
    if (n == 0) {
      error = ERROR_DISK_FULL;
      break;
    }
    done += n;
  }
  // The handle is closed after a failed write too; the write's error comes first.
  const SysError closed = closeFile(file);
  return error != 0 ? error : closed;
}

}  // namespace

SysError writeWholeFile(const Text& path, const Bytes& bytes) {
  return writeCreated(
      FileHandle(reinterpret_cast<intptr_t>(CreateFileA(
          path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))),
      bytes);
}

SysError writeWholeFile(const NamedPath& path, const Bytes& bytes) {
  const std::optional<std::wstring> wide = widePathFor(path);
  // Without a UTF-8 form, the code-page text is opened as it is.
  if (!wide) return writeWholeFile(path.path, bytes);
  return writeCreated(FileHandle(reinterpret_cast<intptr_t>(
                          CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr))),
                      bytes);
}

Text systemErrorText(SysError error) {
  if (const char* own = programErrorText(error)) return fromUtf8(own);
  char* message = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&message), 0, nullptr);
  // Holds the buffer FormatMessageA allocated until the function returns.
  const LocalMemory owned(message);
  Text text = n > 0 && message != nullptr ? Text(message, n) : Text();
  // Trailing line breaks and spaces are cut so the message fits inside a line.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  // A code the system has no words for still gives text, such as "error 1234".
  if (text.empty()) text = "error " + std::to_string(error);
  return text;
}

}  // namespace sw
