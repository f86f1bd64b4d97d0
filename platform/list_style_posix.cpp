/*
 * Gives the fixed list style this platform's tools read back.
 */
#include "platform/list_style.h"

namespace sw {

ListStyle listStyle() {
  return {.lineEnd = "\n", .escapeNames = true, .backslashSeparators = false};
}

}  // namespace sw
