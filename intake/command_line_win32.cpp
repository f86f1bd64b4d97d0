/*
 * Turns the wide command line into a start request. commandLineArguments splits the text and drops
 * empty arguments, then startRequestFor chooses between verifying one checksum list and running
 * over every path. Both branches make each path absolute with fullPathOf before converting it.
 */
#include "intake/command_line_win32.h"

#include "base/utf.h"
#include "engine/lists/checksum_list.h"
#include "platform/win32_command_line.h"
#include "platform/win32_paths.h"

namespace sw {

ListToVerify listToVerify(const std::wstring& path) {
  const std::wstring full = longPathOf(fullPathOf(path));
  // The file name is whatever follows the last slash of either kind; with no slash the whole path
  // is the name.
  const size_t slash = full.find_last_of(L"\\/");
  return {ansiPathFor(full), slash == std::wstring::npos ? full : full.substr(slash + 1),
          utf8Of(full)};
}

bool looksLikeListPath(const std::wstring& path) {
  return looksLikeChecksumList(utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size())));
}

std::vector<std::wstring> commandLineArguments(const wchar_t* commandLine) {
  std::vector<std::wstring> arguments =
      splitCommandLine(commandLine).value_or(std::vector<std::wstring>());
  std::erase_if(arguments, [](const std::wstring& argument) { return argument.empty(); });
  return arguments;
}

StartRequest startRequestFor(const std::vector<std::wstring>& arguments) {
  StartRequest request;
  // Only a lone argument can become a list; two list paths given together run as ordinary paths.
  if (arguments.size() == 1 && looksLikeListPath(arguments[0])) {
    request.list = listToVerify(arguments[0]);
    return request;
  }
  for (const std::wstring& argument : arguments) {
    NamedPath named = namedPathOf(fullPathOf(argument));
    request.paths.push_back(std::move(named.path));
    request.utf8Paths.push_back(std::move(named.utf8));
  }
  return request;
}

}  // namespace sw
