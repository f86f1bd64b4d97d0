/*
 * Splits the open dialog's NUL-separated result into full paths, and builds its NUL-separated
 * filter list.
 */
#include "intake/open_dialog.h"

namespace sw {

std::vector<std::u16string> chosenPaths(std::u16string_view buffer) {
  std::vector<std::u16string> pieces;
  size_t at = 0;
  // Reading stops at the first empty piece, which is the NUL that ends the list; a single piece is
  // already a full path.
  while (at < buffer.size() && buffer[at] != u'\0') {
    const size_t end = buffer.find(u'\0', at);
    if (end == std::u16string_view::npos) return {};  // no terminating NUL: nothing was chosen
    pieces.emplace_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  if (pieces.size() <= 1) return pieces;
  std::u16string folder = pieces.front();
  // Folder u"C:\\" with name u"a.txt" gives "C:\\a.txt"; folder u"C:\\dir" gets the separator
  // added, giving "C:\\dir\\a.txt".
  if (folder.back() != u'\\') folder += u'\\';  // only a drive's root ends with a separator
  std::vector<std::u16string> paths;
  paths.reserve(pieces.size() - 1);
  for (size_t i = 1; i < pieces.size(); ++i) paths.push_back(folder + pieces[i]);
  return paths;
}

Bytes dialogFilterList(const Text& filterText) {
  Bytes list = textToBytes(filterText);
  for (uint8_t& b : list) {
    if (b == '|') b = 0;
  }
  list.push_back(0);
  list.push_back(0);
  return list;
}

}  // namespace sw
