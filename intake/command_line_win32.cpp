#include "intake/command_line_win32.h"

#include <shellapi.h>

#include "base/utf.h"
#include "engine/lists/checksum_list.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"

namespace sw {

ListToVerify listToVerify(const std::wstring& path) {
  const std::wstring full = longPathOf(fullPathOf(path));
  const size_t slash = full.find_last_of(L"\\/");
  return {ansiPathFor(full), slash == std::wstring::npos ? full : full.substr(slash + 1)};
}

bool looksLikeListPath(const std::wstring& path) {
  return looksLikeChecksumList(utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size())));
}

std::vector<std::wstring> commandLineArguments(const wchar_t* commandLine) {
  std::vector<std::wstring> arguments;
  int count = 0;
  const LocalMemory argv(reinterpret_cast<HLOCAL>(CommandLineToArgvW(commandLine, &count)));
  if (!argv) return arguments;
  const auto* words = static_cast<LPWSTR*>(argv.get());
  for (int i = 1; i < count; ++i) {
    if (words[i][0] != L'\0') arguments.emplace_back(words[i]);
  }
  return arguments;
}

StartRequest startRequestFor(const std::vector<std::wstring>& arguments) {
  StartRequest request;
  if (arguments.size() == 1 && looksLikeListPath(arguments[0])) {
    request.list = listToVerify(arguments[0]);
    return request;
  }
  for (const std::wstring& argument : arguments) {
    request.paths.push_back(ansiPathFor(fullPathOf(argument)));
  }
  return request;
}

}  // namespace sw
