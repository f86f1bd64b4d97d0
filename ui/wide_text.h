// The wide form of the program's own texts, written in UTF-8 in the source, for the wide calls
// of the windows that show names the code page cannot hold. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/utf.h"

namespace sw {

inline std::wstring wideOf(std::string_view utf8) {
  const std::u16string units = utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

}  // namespace sw
