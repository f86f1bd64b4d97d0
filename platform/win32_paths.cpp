#include <windows.h>

#include <atomic>

#include "base/utf.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {

// Null means GetShortPathNameW is asked. Each call to ansiPathFor reads this once.
std::atomic<ShortPathSeam> shortPathSeam{nullptr};

// The ANSI form of a wide text; lossless is false when some character had no ANSI form.
Text narrow(const std::wstring& wide, bool* lossless) {
  *lossless = true;
  // A zero length would make WideCharToMultiByte report failure, so an empty text is answered
  // here.
  if (wide.empty()) return {};
  BOOL usedDefault = FALSE;
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                          nullptr, 0, nullptr, &usedDefault);
  Text out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      out.data(), n, nullptr, &usedDefault);
  *lossless = usedDefault == FALSE;
  return out;
}

// What a call that first tells the length and then fills a buffer gives for path; nullopt when
// it fails.
template <typename Call>
std::optional<std::wstring> askSystem(const std::wstring& path, Call call) {
  // The first call, made without a buffer, returns the size needed including the terminator. The
  // second call returns the characters written without it. For example, n = 10 and then got = 9
  // gives a string of 9.
  const DWORD n = call(path.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring out(n, L'\0');
  const DWORD got = call(path.c_str(), out.data(), n);
  // A result of n or more means the answer grew between the two calls and did not fit, so it
  // counts as a failure.
  if (got == 0 || got >= n) return std::nullopt;
  out.resize(got);
  return out;
}

std::optional<std::wstring> askFullPath(const std::wstring& path) {
  return askSystem(path, [](const wchar_t* p, wchar_t* out, DWORD n) {
    return GetFullPathNameW(p, n, out, nullptr);
  });
}

}  // namespace

std::wstring wideFromAnsi(const Text& text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::wstring wideOf(std::string_view utf8) {
  const std::u16string units = utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string utf8Of(std::wstring_view wide) {
  return utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::optional<std::wstring> longPathForm(const Text& path) {
  return longPathForm(wideFromAnsi(path));
}

std::optional<std::wstring> longPathForm(const std::wstring& wide) {
  // Shorter paths, and paths already in the extended form, are left to the caller as they are.
  if (wide.size() < MAX_PATH || wide.rfind(L"\\\\?\\", 0) == 0) return std::nullopt;
  const std::optional<std::wstring> asked = askFullPath(wide);
  if (!asked) return std::nullopt;
  const std::wstring& full = *asked;
  // A UNC path \\server\share\x loses its two leading backslashes and becomes
  // \\?\UNC\server\share\x.
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

Text ansiPathFor(const std::wstring& path) {
  bool lossless = false;
  Text ansi = narrow(path, &lossless);
  if (lossless) return ansi;
  const ShortPathSeam seam = shortPathSeam.load();
  const std::optional<std::wstring> shortPath =
      seam != nullptr ? seam(path) : askSystem(path, &GetShortPathNameW);
  // Without a short form, the lossy ANSI text of the full name is still returned.
  if (!shortPath) return ansi;
  Text shortAnsi = narrow(*shortPath, &lossless);
  // Even a short form can hold a character outside the code page; the lossy long text is then
  // kept.
  return lossless ? shortAnsi : ansi;
}

NamedPath namedPathOf(const std::wstring& path) {
  return {ansiPathFor(path), utf8Of(path)};
}

std::wstring widePathOf(const NamedPath& path) {
  // An empty utf8 means the path was only ever known as ANSI text.
  return path.utf8.empty() ? wideFromAnsi(path.path) : wideOf(path.utf8);
}

std::optional<std::wstring> widePathFor(const NamedPath& path) {
  if (path.utf8.empty()) return longPathForm(path.path);
  const std::wstring wide = widePathOf(path);
  // A wide path shorter than MAX_PATH is returned as it is, never nullopt, so the UTF-8 form is
  // always used once it is given.
  return longPathForm(wide).value_or(wide);
}

void installShortPathSeam(ShortPathSeam seam) {
  shortPathSeam.store(seam);
}

std::wstring fullPathOf(const std::wstring& path) {
  return askFullPath(path).value_or(path);
}

std::wstring longPathOf(const std::wstring& path) {
  return askSystem(path, &GetLongPathNameW).value_or(path);
}

}  // namespace sw
