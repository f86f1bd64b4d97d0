/*
 * Converts between UTF-8, UTF-16 and the ANSI code page, always passing through UTF-16 with
 * MultiByteToWideChar and WideCharToMultiByte. Each conversion calls once to size the output and
 * once to fill it.
 */
#include <windows.h>

#include "platform/code_page.h"

namespace sw {
namespace {

// The ANSI code page, settled on first use.
UINT codePage() {
  static const UINT acp = GetACP();
  return acp;
}

std::wstring widen(std::string_view text, UINT from) {
  // Empty input returns early, because these calls fail on a length of zero instead of reporting
  // zero.
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// Characters the code page cannot hold become "?" (the system's default character).
std::string narrow(const wchar_t* wide, size_t size, UINT to) {
  if (size == 0) return {};
  const int n =
      WideCharToMultiByte(to, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(to, 0, wide, static_cast<int>(size), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

// On Windows the code page is taken to be the one that wrote the list, so no second reading is
// offered.
std::optional<std::string> foreignListNameToUtf8(std::string_view) {
  return std::nullopt;
}

Text codePageName() {
  // The name is the code page number in decimal, such as "936", and charRuleOf recognizes it in
  // that form.
  return std::to_string(codePage());
}

Text fromUtf8(std::string_view utf8) {
  const std::wstring wide = widen(utf8, CP_UTF8);
  return narrow(wide.data(), wide.size(), codePage());
}

Text fromUtf16(std::u16string_view utf16) {
  // wchar_t holds UTF-16 on Windows, so the units go to WideCharToMultiByte as they are.
  return narrow(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size(), codePage());
}

std::string toUtf8(std::string_view text) {
  const std::wstring wide = widen(text, codePage());
  return narrow(wide.data(), wide.size(), CP_UTF8);
}

}  // namespace sw
